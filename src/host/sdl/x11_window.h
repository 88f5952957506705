#pragma once

#include <SDL.h>

#include <optional>

#include "host/scaling.h"

namespace host {

// What SDL does not tell of a window on an X display. Without a window manager nobody carries out a switch to
// full screen, yet SDL takes the window for as large as the screen from then on, also after switching back:
// the X server's own size of the window is the one to draw in.
// Both answer nothing for a window that is not on an X display.
std::optional<Size> X11DrawableSize(SDL_Window& window);

// Whether the X display lets its clients draw on a graphics card themselves (DRI3 or DRI2): without it,
// OpenGL in the window is drawn by the processor, as on a virtual display, a remote one or a machine without
// a card.
std::optional<bool> X11DisplaySharesTheCard(SDL_Window& window);

// The X display's connection, to wait on for the window's events.
std::optional<int> X11Connection(SDL_Window& window);

}  // namespace host
