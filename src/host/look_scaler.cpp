/*
 * Chooses the box and the scaler for a look once, at construction; Reach and Draw then pass their
 * calls on to whichever scaler the variant holds.
 */
#include "host/look_scaler.h"

namespace host {

LookScaler::LookScaler(Look look, Size picture, Size window, int largestTexture)
    : look_(look), picture_(picture), window_(window), box_(FourByThreeBox(window.width, window.height)) {
  if (look == Look::crt) {
    scaler_ = CrtScaler(picture.width, picture.height, box_, largestTexture);
    return;
  }
  // Empty for the sharp look as well, so both cases share the fallback below and keep the 4:3 box.
  const std::optional<IntegerFit> blocks =
      look == Look::integer ? IntegerBox(picture.width, picture.height, window) : std::nullopt;
  if (blocks) {
    // This replaces the 4:3 box, so it has to come before the scaler is built from box_.
    box_ = blocks->box;
    multiple_ = blocks->multiple;
  } else {
    multiple_ = SharpMultiple(picture.width, picture.height, box_, largestTexture);
  }
  scaler_ = SharpScaler(picture.width, picture.height, box_, multiple_);
}

Box LookScaler::Reach(const Box& area) const {
  return std::visit([&area](const auto& scaler) { return scaler.Reach(area); }, scaler_);
}

void LookScaler::Draw(const pc::Raster& picture, const Box& part, std::span<uint32_t> out) const {
  std::visit([&](const auto& scaler) { scaler.Draw(picture, part, out); }, scaler_);
}

pc::Raster LookScaler::Drawn(const pc::Raster& picture) const {
  pc::Raster drawn{uint16_t(box_.width), uint16_t(box_.height),
                   std::vector<uint32_t>(size_t(box_.width) * size_t(box_.height))};
  // A box with a zero side has no pixels, and Draw is skipped.
  if (!drawn.pixels.empty()) Draw(picture, {0, 0, box_.width, box_.height}, drawn.pixels);
  return drawn;
}

}  // namespace host
