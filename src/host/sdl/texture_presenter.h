#pragma once

#include <SDL.h>

#include <memory>
#include <span>

#include "host/scaling.h"
#include "host/sdl/window_presenter.h"
#include "host/sdl/window_size.h"

namespace host {

// The picture through a renderer on the graphics card: dot for dot in a streaming texture, of which only the
// changed areas are sent; the card repeats its dots to the sharp multiple into a texture it renders to, and
// filters that linearly into the window's 4:3 box. A renderer that cannot render to a texture draws the dots
// straight into the box, the nearest one for each pixel.
class TexturePresenter final : public WindowPresenter {
 public:
  struct DestroyRenderer {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
  };
  using Renderer = std::unique_ptr<SDL_Renderer, DestroyRenderer>;

  // A renderer of `window`'s on the graphics card, or none where the card would not draw it: SDL's software
  // renderer, or an OpenGL that runs on the processor. No vsync: presenting must never hold up the emulated
  // machine.
  static Renderer OnTheCard(SDL_Window& window);

  // Draws with `renderer` in the window of `size`.
  TexturePresenter(Renderer renderer, const WindowSize& size);

  bool Show(const pc::Raster& picture, std::span<const Box> changed, bool whole) override;

 private:
  struct DestroyTexture {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  using Texture = std::unique_ptr<SDL_Texture, DestroyTexture>;

  void Present();

  const WindowSize& size_;
  Renderer renderer_;
  bool renderTargets_ = false;
  int largestTexture_ = kLargestTexture;
  Texture frame_;      // the picture as it is, dot for dot
  Texture prescaled_;  // the picture repeated to an integer multiple, for the linear step
  Size frameSize_;
  Size prescaledSize_;
};

}  // namespace host
