#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "host/sdl/sdl_library.h"

namespace host {

// SDL on its offscreen video, which every machine has, as on a display without a graphics card: the window's
// surface in the display's memory. The window is real to SDL, and what it shows can be read back from its
// surface. Answers why it did not start, empty when it did.
inline std::string StartOffscreenVideo(std::optional<SdlLibrary>& sdl) {
#if defined(__SANITIZE_ADDRESS__)
  // The graphics libraries that SDL loads keep memory till the end, out of the leak checker's sight.
  __lsan_disable();
#endif
  // Over SDL's environment variables too: the tests are the same whatever the environment asks for.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  sdl.emplace();
  return sdl->StartVideo();
}

}  // namespace host
