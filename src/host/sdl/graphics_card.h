#pragma once

#include <SDL.h>

#include <optional>

namespace host {

// What tells, before any renderer is made, whether the window would get a graphics card to draw with.
struct GraphicsSigns {
  bool softwareAsked = false;  // LIBGL_ALWAYS_SOFTWARE has OpenGL drawn by the processor
  bool renderNode = false;     // the kernel has a graphics card to render on (/dev/dri/renderD...)
  // On an X display: whether it lets its clients draw on the card themselves.
  std::optional<bool> displaySharesTheCard;
};

// Whether the window is to draw with a renderer on the graphics card. Where only OpenGL drawn by the
// processor would be had, the window draws into its own surface instead, and never loads that OpenGL: its
// libraries alone take several times the memory of the whole game, and its start the time of several frames.
bool DrawOnTheCard(const GraphicsSigns& signs);

// The signs for `window`, from the environment, the kernel and its display.
GraphicsSigns GraphicsSignsOf(SDL_Window& window);

// Whether the renderer just made draws with an OpenGL that runs on the processor (Mesa's llvmpipe and
// softpipe), as it does where there is no graphics card.
bool OpenGlInSoftware();

}  // namespace host
