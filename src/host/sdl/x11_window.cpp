/*
 * Reaches through SDL to the Xlib display and window underneath and asks the X server directly.
 * Each entry point starts with X11Of, whose empty answer for other window systems becomes its own.
 * The connection borrows SDL's display and closes nothing, so it must not be used once SDL has
 * closed it.
 */
#include "host/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace host {
namespace {

struct X11 {
  Display* display = nullptr;
  ::Window window = 0;
};

std::optional<X11> X11Of(SDL_Window& window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to know its layout, so it must be filled in before the
  // call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(&window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11{info.info.x11.display, info.info.x11.window};
}

}  // namespace

std::optional<Size> X11DrawableSize(SDL_Window& window) {
  const auto x11 = X11Of(window);
  if (!x11) return std::nullopt;
  ::Window root = 0;
  int x = 0;
  int y = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (XGetGeometry(x11->display, x11->window, &root, &x, &y, &width, &height, &border, &depth) == 0) {
    return std::nullopt;
  }
  return Size{int(width), int(height)};
}

std::optional<bool> X11DisplaySharesTheCard(SDL_Window& window) {
  const auto x11 = X11Of(window);
  if (!x11) return std::nullopt;
  int opcode = 0;
  int event = 0;
  int error = 0;
  return XQueryExtension(x11->display, "DRI3", &opcode, &event, &error) != 0 ||
         XQueryExtension(x11->display, "DRI2", &opcode, &event, &error) != 0;
}

std::optional<X11Connection> X11Connection::Of(SDL_Window& window) {
  const auto x11 = X11Of(window);
  if (!x11) return std::nullopt;
  return X11Connection(x11->display, ConnectionNumber(x11->display));
}

bool X11Connection::Sent() const {
  // Events that Xlib has already read are gone from the socket, where poll would miss them;
  // QueuedAlready counts them without a system call.
  if (XEventsQueued(display_, QueuedAlready) > 0) return true;
  pollfd ready{connection_, POLLIN, 0};
  return ::poll(&ready, 1, 0) > 0;
}

void X11Connection::Wait(std::chrono::microseconds longest) const {
  const int64_t us = std::max<int64_t>(longest.count(), 0);
  // 1'500'000 microseconds become 1 second and 500'000'000 nanoseconds. The clamp above matters
  // because ppoll refuses a negative time.
  const timespec timeout{time_t(us / 1'000'000), long(us % 1'000'000 * 1000)};
  pollfd ready{connection_, POLLIN, 0};
  ::ppoll(&ready, 1, &timeout, nullptr);
}

}  // namespace host
