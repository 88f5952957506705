#pragma once

#include <functional>
#include <optional>

#include "host/command_line.h"

namespace host {

// What there is to show the game on.
struct Surroundings {
  // DISPLAY or WAYLAND_DISPLAY names a display, or SDL_VIDEODRIVER names what SDL is to show its window on.
  bool displaySet = false;
  bool outputIsTerminal = false;  // standard output is a terminal
};

// The host that shows the game: the one asked for, if it can be had; for auto the window where there is a
// display and SDL's video starts, else the terminal where standard output is one, else nothing. `startWindow`
// starts SDL's video and is asked only where there is a display: without one, SDL would settle for a window
// nobody can see. Nothing when the host asked for cannot be had.
std::optional<Video> ChooseVideo(Video asked, const Surroundings& surroundings,
                                 const std::function<bool()>& startWindow);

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

}  // namespace host
