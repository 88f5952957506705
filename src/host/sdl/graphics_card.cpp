/*
 * Gathers signs of a usable graphics card, decides from them whether a window draws on it, and can
 * afterwards check which OpenGL was really obtained. The decision needs no OpenGL context, while
 * the later check reads the renderer's name from the current one.
 */
#include "host/sdl/graphics_card.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/sdl/x11_window.h"

namespace host {
namespace {

// Whether LIBGL_ALWAYS_SOFTWARE asks OpenGL to draw on the processor, as Mesa reads it.
bool SoftwareAsked() {
  const char* value = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (value == nullptr || *value == '\0') return false;
  const std::string_view asked(value);
  // The match is exact and minds case, so "No" or "off" still counts as asking for software.
  return asked != "0" && asked != "n" && asked != "no" && asked != "f" && asked != "false";
}

bool RenderNodeThere() {
  std::error_code error;
  // With the error code, a missing /dev/dri gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

bool DrawOnTheCard(const GraphicsSigns& signs) {
  // A display that gives no answer does not rule the card out.
  return !signs.softwareAsked && signs.renderNode && signs.displaySharesTheCard.value_or(true);
}

GraphicsSigns GraphicsSignsOf(SDL_Window& window) {
  return {.softwareAsked = SoftwareAsked(),
          .renderNode = RenderNodeThere(),
          .displaySharesTheCard = X11DisplaySharesTheCard(window)};
}

bool OpenGlInSoftware() {
  // Without a current context there is no name to read, so false can also mean not known.
  if (SDL_GL_GetCurrentContext() == nullptr) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kRenderer = 0x1F01;  // GL_RENDERER
  const auto* name = getString != nullptr ? reinterpret_cast<const char*>(getString(kRenderer)) : nullptr;
  if (name == nullptr) return false;
  const std::string_view renderer(name);
  return renderer.find("llvmpipe") != std::string_view::npos || renderer.find("softpipe") != std::string_view::npos ||
         renderer.find("Software Rasterizer") != std::string_view::npos;
}

}  // namespace host
