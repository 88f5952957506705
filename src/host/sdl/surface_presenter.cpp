#include "host/sdl/surface_presenter.h"

#include <algorithm>

#include "host/changed_areas.h"

namespace host {
namespace {

constexpr int kBandLines = 64;

}  // namespace

bool SurfacePresenter::Show(const pc::Raster& picture, std::span<const Box> changed, bool whole) {
  // Made again after every change of the window's size.
  SDL_Surface* surface = SDL_GetWindowSurface(&window_);
  if (surface == nullptr) return false;
  const Size drawn = size_.Drawn({surface->w, surface->h});
  const Box box = FourByThreeBox(drawn.width, drawn.height);
  const Size pictureSize{picture.width, picture.height};
  if (!(box_ == box) || !(pictureSize_ == pictureSize)) {
    scaler_ = SharpScaler(picture.width, picture.height, box,
                          SharpMultiple(picture.width, picture.height, box, kLargestTexture));
    box_ = box;
    pictureSize_ = pictureSize;
    whole = true;
  }
  sent_.clear();
  if (whole) {
    // The black of the picture is the bars' already: only what differs from it is scaled.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    if (black_.width != picture.width || black_.height != picture.height) {
      black_ = {picture.width, picture.height, std::vector<uint32_t>(picture.pixels.size())};
    }
    for (const Box& area : ChangedAreas(black_, picture)) Draw(*surface, picture, scaler_.Reach(area));
    sent_.assign(1, SDL_Rect{0, 0, drawn.width, drawn.height});
  } else {
    for (const Box& area : changed) Draw(*surface, picture, scaler_.Reach(area));
  }
  SDL_UpdateWindowSurfaceRects(&window_, sent_.data(), int(sent_.size()));
  return true;
}

void SurfacePresenter::Draw(SDL_Surface& surface, const pc::Raster& picture, const Box& part) {
  if (part.width <= 0 || part.height <= 0) return;
  // A band of lines at a time, so that the pixels on their way take little memory at any size of the window.
  for (int top = part.y; top < part.y + part.height; top += kBandLines) {
    const Box band{part.x, top, part.width, std::min(kBandLines, part.y + part.height - top)};
    scaled_.resize(size_t(band.width) * size_t(band.height));
    scaler_.Draw(picture, band, scaled_);
    auto* const corner = static_cast<uint8_t*>(surface.pixels) + ptrdiff_t(box_.y + band.y) * surface.pitch +
                         ptrdiff_t(box_.x + band.x) * surface.format->BytesPerPixel;
    // 0xRRGGBB is RGB888; a window of that format takes it as it is.
    SDL_ConvertPixels(band.width, band.height, SDL_PIXELFORMAT_RGB888, scaled_.data(),
                      band.width * int(sizeof(uint32_t)), surface.format->format, corner, surface.pitch);
  }
  sent_.push_back(SDL_Rect{box_.x + part.x, box_.y + part.y, part.width, part.height});
}

}  // namespace host
