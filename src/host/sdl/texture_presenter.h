#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/scaling.h"
#include "host/sdl/window_presenter.h"
#include "host/sdl/window_size.h"

namespace host {

// The picture through a renderer on the graphics card. For the sharp and the integer looks it goes dot for dot
// into a streaming texture, of which only the changed areas are sent; the card repeats its dots to the look's
// multiple into a texture it renders to, and filters that linearly into the look's box (for the integer look
// the repeated dots are the box already). A renderer that cannot render to a texture draws the dots straight
// into the box, the nearest one for each pixel. The CRT look is drawn by the host into a texture of the box's
// size, again only where the picture has changed, and the card copies it as it is.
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

  // Draws with `renderer` in the window of `size`, in `look`.
  TexturePresenter(Renderer renderer, const WindowSize& size, Look look);

  bool Show(const pc::Raster& picture, std::span<const Box> changed, bool whole) override;

 protected:
  Size DrawnSize() const override;
  int LargestTexture() const override { return largestTexture_; }

 private:
  struct DestroyTexture {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  using Texture = std::unique_ptr<SDL_Texture, DestroyTexture>;

  // The changed areas of the picture into the texture of its dots, or, for the CRT look, into the texture of
  // the box as the host draws it; `rescaled` when the box is new. Answers whether the texture is there.
  bool FillFrame(const pc::Raster& picture, std::span<const Box> changed);
  bool FillDrawn(const pc::Raster& picture, std::span<const Box> changed, bool rescaled);
  void Present();

  const WindowSize& size_;
  Renderer renderer_;
  bool renderTargets_ = false;
  int largestTexture_ = kLargestTexture;
  Texture frame_;      // the picture as it is, dot for dot
  Texture prescaled_;  // the picture repeated to an integer multiple, for the linear step
  Texture drawn_;      // the box drawn by the host
  Size frameSize_;
  Size prescaledSize_;
  std::vector<uint32_t> pixels_;  // a part of the box on its way to its texture
};

}  // namespace host
