#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

#include "host/scaling.h"
#include "host/sdl/window_presenter.h"
#include "host/sdl/window_size.h"

namespace host {

// The picture without a renderer, into the window's own surface, which is the display's shared memory: the
// host draws only the changed areas of the picture into the look's box and sends just those to the display. A
// renderer without a graphics card (OpenGL drawn by the processor, or SDL's software renderer) would scale every
// frame whole, at many times the cost.
class SurfacePresenter final : public WindowPresenter {
 public:
  // For `window` of `size`, which has a surface (SDL_GetWindowSurface), in `look`.
  SurfacePresenter(SDL_Window& window, const WindowSize& size, Look look)
      : WindowPresenter(look), window_(window), size_(size) {}

  bool Show(const pc::Raster& picture, std::span<const Box> changed, bool whole) override;

 protected:
  Size DrawnSize() const override;

 private:
  // `part` of the box, from its top left, drawn from `picture` into `surface`, and sent.
  void Draw(SDL_Surface& surface, const pc::Raster& picture, const Box& part);

  SDL_Window& window_;
  const WindowSize& size_;
  std::vector<uint32_t> scaled_;  // a part of the box on its way to the surface
  std::vector<SDL_Rect> sent_;
  pc::Raster black_;  // a raster of nothing but black, the size of the picture
};

}  // namespace host
