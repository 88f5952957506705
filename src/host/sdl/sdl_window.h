#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/look.h"
#include "host/scaling.h"
#include "host/sdl/window_presenter.h"
#include "host/sdl/window_size.h"
#include "host/sdl/x11_window.h"
#include "pc/display.h"

namespace host {

// The window that shows the picture in a look, resizable and never smaller than kSmallestWindow, with text input
// for the keys that type, and the way the picture goes into it, chosen as it opens: a renderer on the graphics
// card where there is one to draw with, else the window's own surface. SDL's video must have started.
class SdlWindow {
 public:
  // Opens a window named `title` of `size` in screen coordinates, in full screen or not, that shows the picture
  // in `look`. Error() tells why when it does not open.
  SdlWindow(const std::string& title, Size size, bool fullscreen, Look look);
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool Opened() const { return presenter_ != nullptr; }
  const std::string& Error() const { return error_; }

  // Whether an event is this window's, and not one's that was closed a moment ago.
  bool Ours(const SDL_WindowEvent& event) const;
  // At each of the window's events: its size may have changed.
  void Follow() { size_.Follow(*window_); }
  void SetFullscreen(bool fullscreen);
  // The window's size in screen coordinates.
  Size Coordinates() const { return size_.Coordinates(*window_); }
  // The refresh rate of the screen that the window is on, in Hz; 0 where the screen does not say.
  int RefreshRate() const;
  // Whether the display may have sent events that SDL has not read: always where it cannot be asked (it is not
  // an X display).
  bool MaySend() const;
  // Waits until the display sends something (an event for SDL to read) or `longest` has passed, and answers
  // true; false at once where the window's display cannot be waited on so. SDL's own wait reads the display's
  // events over and over while it waits, a system call or more each time.
  bool WaitForTheDisplay(std::chrono::microseconds longest) const;

  // See WindowPresenter::Show.
  bool Show(const pc::Raster& picture, std::span<const Box> changed, bool whole) {
    return presenter_->Show(picture, changed, whole);
  }
  // See WindowPresenter::AsShown.
  pc::Raster AsShown(const pc::Raster& picture) const { return presenter_->AsShown(picture); }

 private:
  struct DestroyWindow {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };

  std::unique_ptr<SDL_Window, DestroyWindow> window_;
  WindowSize size_;
  std::optional<X11Connection> connection_;
  // Goes before the window, and with it the renderer.
  std::unique_ptr<WindowPresenter> presenter_;
  std::string error_;
};

}  // namespace host
