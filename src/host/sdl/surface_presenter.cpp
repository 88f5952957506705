#include "host/sdl/surface_presenter.h"

#include <algorithm>

#include "host/changed_areas.h"

namespace host {
namespace {

constexpr int kBandLines = 64;

}  // namespace

Size SurfacePresenter::DrawnSize() const {
  // Made again after every change of the window's size.
  const SDL_Surface* surface = SDL_GetWindowSurface(&window_);
  return surface == nullptr ? Size{} : size_.Drawn({surface->w, surface->h});
}

bool SurfacePresenter::Show(const pc::Raster& picture, std::span<const Box> changed, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(&window_);
  if (surface == nullptr) return false;
  const Size drawn = DrawnSize();
  if (Rescale(picture, drawn)) whole = true;
  sent_.clear();
  if (whole) {
    // The black of the picture is the black around it already, in every look: only what differs from it is
    // drawn.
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
  const Box& box = scaler_.box();
  // A band of lines at a time, so that the pixels on their way take little memory at any size of the window.
  for (int top = part.y; top < part.y + part.height; top += kBandLines) {
    const Box band{part.x, top, part.width, std::min(kBandLines, part.y + part.height - top)};
    scaled_.resize(size_t(band.width) * size_t(band.height));
    scaler_.Draw(picture, band, scaled_);
    auto* const corner = static_cast<uint8_t*>(surface.pixels) + ptrdiff_t(box.y + band.y) * surface.pitch +
                         ptrdiff_t(box.x + band.x) * surface.format->BytesPerPixel;
    // 0xRRGGBB is RGB888; a window of that format takes it as it is.
    SDL_ConvertPixels(band.width, band.height, SDL_PIXELFORMAT_RGB888, scaled_.data(),
                      band.width * int(sizeof(uint32_t)), surface.format->format, corner, surface.pitch);
  }
  sent_.push_back(SDL_Rect{box.x + part.x, box.y + part.y, part.width, part.height});
}

}  // namespace host
