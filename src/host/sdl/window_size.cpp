/*
 * Answers with the size that the last Follow got, cut to the output for drawing, or with SDL's
 * where there is none.
 */
#include "host/sdl/window_size.h"

#include <algorithm>

namespace host {

Size WindowSize::Drawn(Size output) const {
  if (!display_) return output;
  return {std::min(display_->width, output.width), std::min(display_->height, output.height)};
}

Size WindowSize::Coordinates(SDL_Window& window) const {
  if (display_) return *display_;
  Size size;
  SDL_GetWindowSize(&window, &size.width, &size.height);
  return size;
}

}  // namespace host
