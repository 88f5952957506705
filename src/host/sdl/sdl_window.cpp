/*
 * Settles in the constructor, once, how pictures reach the window, and then passes each one to the
 * presenter picked there. A failed opening leaves presenter_ empty and a reason in error_, which
 * is what Opened() and Error() go by. The methods that use the window or presenter_ need an
 * opening that succeeded.
 */
#include "host/sdl/sdl_window.h"

#include <utility>

#include "host/sdl/surface_presenter.h"
#include "host/sdl/texture_presenter.h"

namespace host {

SdlWindow::SdlWindow(const std::string& title, Size size, bool fullscreen, Look look) {
  const uint32_t flags =
      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_.reset(
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height, flags));
  if (!window_) {
    error_ = std::string("no window: ") + SDL_GetError();
    return;
  }
  SDL_SetWindowMinimumSize(window_.get(), kSmallestWindow.width, kSmallestWindow.height);
  if (TexturePresenter::Renderer renderer = TexturePresenter::OnTheCard(*window_)) {
    // The presenter keeps a reference to size_, not a copy, so what size_.Follow learns later,
    // here and at window events, reaches it without a call.
    presenter_ = std::make_unique<TexturePresenter>(std::move(renderer), size_, look);
  } else {
    // The surface from the display's own shared memory, not from a texture of a renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_GetWindowSurface(window_.get()) == nullptr) {
      error_ = std::string("nothing to draw the window with: ") + SDL_GetError();
      // presenter_ is still empty here; letting the window go as well leaves none on the screen
      // after a failed opening.
      window_.reset();
      return;
    }
    presenter_ = std::make_unique<SurfacePresenter>(*window_, size_, look);
  }
  SDL_StartTextInput();
  size_.Follow(*window_);
  connection_ = X11Connection::Of(*window_);
}

bool SdlWindow::Ours(const SDL_WindowEvent& event) const { return event.windowID == SDL_GetWindowID(window_.get()); }

void SdlWindow::SetFullscreen(bool fullscreen) {
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  size_.Follow(*window_);
}

int SdlWindow::RefreshRate() const {
  SDL_DisplayMode mode{};
  const int screen = SDL_GetWindowDisplayIndex(window_.get());
  // A negative index means that SDL could not tell the screen, and must not go on to the mode
  // query.
  return screen >= 0 && SDL_GetCurrentDisplayMode(screen, &mode) == 0 ? mode.refresh_rate : 0;
}

bool SdlWindow::MaySend() const { return !connection_ || connection_->Sent(); }

bool SdlWindow::WaitForTheDisplay(std::chrono::microseconds longest) const {
  if (!connection_) return false;
  connection_->Wait(longest);
  return true;
}

}  // namespace host
