#pragma once

#include <SDL.h>

#include <optional>

#include "host/scaling.h"
#include "host/sdl/x11_window.h"

namespace host {

// The size of a window as the display has it. SDL keeps its own idea of the size from the display's events, and
// the renderer's output and the window's surface are of that size; but on an X display without a window manager
// the idea is wrong after a switch of full screen (see X11DrawableSize), and the X server's size is the one to
// draw in. Every question to the X server waits for its answer, so it is asked only when the size may have
// changed: as the window opens, at each of the window's events (SDL tells of no change of the size where the X
// server's new size is the one SDL already took the window for, but the window is exposed then) and after a
// switch of full screen; never for a frame.
class WindowSize {
 public:
  // Where the display's own size of a window can differ from SDL's idea: the X server's size, or nothing.
  using Ask = std::optional<Size> (*)(SDL_Window& window);
  explicit WindowSize(Ask ask = X11DrawableSize) : ask_(ask) {}

  // Asks the display again.
  void Follow(SDL_Window& window) { display_ = ask_(window); }

  // The pixels to draw in, from the top left, of an output (the renderer's, the window's surface) of `output`.
  Size Drawn(Size output) const;
  // The window's size in screen coordinates.
  Size Coordinates(SDL_Window& window) const;

 private:
  Ask ask_;
  std::optional<Size> display_;
};

}  // namespace host
