#include "host/sdl/texture_presenter.h"

#include <algorithm>
#include <utility>

#include "host/sdl/graphics_card.h"

namespace host {
namespace {

Box Everything(const pc::Raster& picture) { return {0, 0, picture.width, picture.height}; }

}  // namespace

TexturePresenter::Renderer TexturePresenter::OnTheCard(SDL_Window& window) {
  if (!DrawOnTheCard(GraphicsSignsOf(window))) return nullptr;
  Renderer renderer(SDL_CreateRenderer(&window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
  SDL_RendererInfo info{};
  if (renderer) SDL_GetRendererInfo(renderer.get(), &info);
  // The signs can mislead (a card the display cannot share with this client): what the renderer tells decides.
  if (renderer && ((info.flags & SDL_RENDERER_SOFTWARE) != 0 || OpenGlInSoftware())) renderer.reset();
  return renderer;
}

TexturePresenter::TexturePresenter(Renderer renderer, const WindowSize& size, Look look)
    : WindowPresenter(look), size_(size), renderer_(std::move(renderer)) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_.get(), &info);
  renderTargets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  // A renderer that names no limit has none worth minding.
  largestTexture_ = std::min(info.max_texture_width, info.max_texture_height);
  if (largestTexture_ <= 0) largestTexture_ = kLargestTexture;
}

Size TexturePresenter::DrawnSize() const {
  Size output;
  SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
  return size_.Drawn(output);
}

// Every present draws the whole window from the textures: a picture to be drawn whole needs nothing more.
bool TexturePresenter::Show(const pc::Raster& picture, std::span<const Box> changed, bool) {
  const bool rescaled = Rescale(picture, DrawnSize());
  if (!(look_ == Look::crt ? FillDrawn(picture, changed, rescaled) : FillFrame(picture, changed))) return false;
  Present();
  return true;
}

bool TexturePresenter::FillFrame(const pc::Raster& picture, std::span<const Box> changed) {
  const Size size{picture.width, picture.height};
  const Box everything = Everything(picture);
  if (!frame_ || !(frameSize_ == size)) {
    frame_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, size.width,
                                   size.height));
    // Another try at the next picture.
    if (!frame_) return false;
    SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeNearest);
    frameSize_ = size;
    // A new texture is filled whole.
    changed = std::span(&everything, 1);
  }
  for (const Box& area : changed) {
    // 0xRRGGBB with the unused top byte is ARGB8888 as it is: no conversion.
    const SDL_Rect rect{area.x, area.y, area.width, area.height};
    const auto first = size_t(area.y) * picture.width + size_t(area.x);
    SDL_UpdateTexture(frame_.get(), &rect, &picture.pixels[first], picture.width * int(sizeof(uint32_t)));
  }
  return true;
}

bool TexturePresenter::FillDrawn(const pc::Raster& picture, std::span<const Box> changed, bool rescaled) {
  const Box& box = scaler_.box();
  const Box everything = Everything(picture);
  if (!drawn_ || rescaled) {
    drawn_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   std::max(box.width, 1), std::max(box.height, 1)));
    if (!drawn_) return false;
    changed = std::span(&everything, 1);
  }
  for (const Box& area : changed) {
    const Box part = scaler_.Reach(area);
    if (part.width <= 0 || part.height <= 0) continue;
    pixels_.resize(size_t(part.width) * size_t(part.height));
    scaler_.Draw(picture, part, pixels_);
    const SDL_Rect rect{part.x, part.y, part.width, part.height};
    SDL_UpdateTexture(drawn_.get(), &rect, pixels_.data(), part.width * int(sizeof(uint32_t)));
  }
  return true;
}

void TexturePresenter::Present() {
  Size output;
  SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
  const Size drawn = size_.Drawn(output);
  const Box& box = scaler_.box();
  // OpenGL counts its lines from the bottom: a window smaller than SDL takes it for shows the bottom of what
  // SDL draws.
  const SDL_Rect target{box.x, box.y + output.height - drawn.height, box.width, box.height};
  SDL_Texture* source = look_ == Look::crt ? drawn_.get() : frame_.get();
  const Multiple& multiple = scaler_.multiple();
  if (look_ != Look::crt && renderTargets_) {
    const Size prescaled{frameSize_.width * multiple.across, frameSize_.height * multiple.down};
    if (!prescaled_ || !(prescaledSize_ == prescaled)) {
      prescaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                         prescaled.width, prescaled.height));
      if (prescaled_) SDL_SetTextureScaleMode(prescaled_.get(), SDL_ScaleModeLinear);
      prescaledSize_ = prescaled;
    }
    if (prescaled_ && SDL_SetRenderTarget(renderer_.get(), prescaled_.get()) == 0) {
      SDL_RenderCopy(renderer_.get(), frame_.get(), nullptr, nullptr);
      SDL_SetRenderTarget(renderer_.get(), nullptr);
      source = prescaled_.get();
    }
  }
  // The bars beside or above the picture; a picture that fills the window covers everything there is.
  if (box.width != output.width || box.height != output.height) {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
  }
  SDL_RenderCopy(renderer_.get(), source, nullptr, &target);
  SDL_RenderPresent(renderer_.get());
}

}  // namespace host
