#pragma once

#include <SDL.h>

#include <chrono>
#include <optional>

#include "host/scaling.h"

struct _XDisplay;  // Xlib's Display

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

// The connection to the X display of a window, looked at and waited on for the display's events without a
// system call more than it takes: SDL reads the display's events over and over while it waits.
class X11Connection {
 public:
  // Nothing for a window that is not on an X display.
  static std::optional<X11Connection> Of(SDL_Window& window);

  // Whether the display has sent something that SDL has not read: events that Xlib has taken in already count.
  bool Sent() const;
  // Waits until the display sends something or `longest` has passed.
  void Wait(std::chrono::microseconds longest) const;

 private:
  X11Connection(_XDisplay* display, int connection) : display_(display), connection_(connection) {}

  _XDisplay* display_;
  int connection_;
};

}  // namespace host
