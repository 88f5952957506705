#include "host/scaling.h"

#include <algorithm>
#include <cassert>

namespace host {
namespace {

int TimesToFill(int from, int to, int largest) {
  if (from <= 0) return 1;
  const int least = (to + from - 1) / from;
  return std::clamp(least, 1, std::max(1, largest / from));
}

// SDL's scaler keeps positions in 16.16 fixed point and weights in 7 bits.
constexpr int kFractionBits = 16;
constexpr int kWeightBits = 7;
constexpr int kWholeWeight = SharpAxis::kWholeWeight;
static_assert(kWholeWeight == 1 << kWeightBits);

// The four dots around a pixel of the box, weighed: the two of each column first, then the columns, without
// rounding in between, as SDL's SSE2 scaler does it (its plain one rounds in between and comes out a little
// darker).
uint32_t Filtered(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight, int across,
                  int down) {
  // Most of the box lies inside a dot, or between dots of one colour.
  if (topLeft == topRight && topLeft == bottomLeft && topLeft == bottomRight) return topLeft;
  uint32_t pixel = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const auto channel = [shift](uint32_t colour) { return int(colour >> shift & 0xFF); };
    const int left = (kWholeWeight - down) * channel(topLeft) + down * channel(bottomLeft);
    const int right = (kWholeWeight - down) * channel(topRight) + down * channel(bottomRight);
    pixel |= uint32_t(((kWholeWeight - across) * left + across * right) >> (2 * kWeightBits)) << shift;
  }
  return pixel;
}

}  // namespace

Box FourByThreeBox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Box box;
  if (width * 3 >= height * 4) {
    box.height = height;
    box.width = std::min(width, (height * 4 + 1) / 3);
  } else {
    box.width = width;
    box.height = std::min(height, (width * 3 + 2) / 4);
  }
  box.x = (width - box.width) / 2;
  box.y = (height - box.height) / 2;
  return box;
}

Multiple SharpMultiple(int rasterWidth, int rasterHeight, const Box& box, int largestTexture) {
  return {TimesToFill(rasterWidth, box.width, largestTexture), TimesToFill(rasterHeight, box.height, largestTexture)};
}

StartingWindow StartingWindowOn(int desktopWidth, int desktopHeight, std::optional<int> scale) {
  constexpr Size kOneScale{640, 480};
  const bool known = desktopWidth > 0 && desktopHeight > 0;
  if (scale) {
    const Size asked{kOneScale.width * *scale, kOneScale.height * *scale};
    if (!known || (asked.width <= desktopWidth && asked.height <= desktopHeight)) return {asked, {}};
  }
  if (!known) return {kOneScale, {}};
  const Box box = FourByThreeBox(desktopWidth * 4 / 5, desktopHeight * 4 / 5);
  const Size size{std::max(box.width, kSmallestWindow.width), std::max(box.height, kSmallestWindow.height)};
  if (!scale) return {size, {}};
  const auto by = [](int width, int height) { return std::to_string(width) + " by " + std::to_string(height); };
  return {size, "--scale=" + std::to_string(*scale) + " is too large for the screen (" +
                    by(kOneScale.width * *scale, kOneScale.height * *scale) + " on " +
                    by(desktopWidth, desktopHeight) + "): the window starts at " + by(size.width, size.height)};
}

std::optional<IntegerFit> IntegerBox(int rasterWidth, int rasterHeight, Size window) {
  if (rasterWidth <= 0 || rasterHeight <= 0) return std::nullopt;
  // The picture's shape against 4:3 is wide / tall, from widths of 3 and heights of 4: the farther the two are
  // apart, the more the dots are out of shape.
  struct Candidate {
    IntegerFit fit;
    int64_t wide = 0;
    int64_t tall = 0;
  };
  const auto within = [](const Candidate& c) { return 4 * std::max(c.wide, c.tall) <= 5 * std::min(c.wide, c.tall); };
  // Whether `a` is nearer 4:3 than `b`: wide/tall nearer to 1, the larger of it and its inverse the smaller.
  const auto nearer = [](const Candidate& a, const Candidate& b) {
    return std::max(a.wide, a.tall) * std::min(b.wide, b.tall) < std::max(b.wide, b.tall) * std::min(a.wide, a.tall);
  };
  std::optional<Candidate> best;
  for (int down = 1; rasterHeight * down <= window.height; ++down) {
    for (int across = 1; rasterWidth * across <= window.width; ++across) {
      const int width = rasterWidth * across;
      const int height = rasterHeight * down;
      const Candidate c{{{(window.width - width) / 2, (window.height - height) / 2, width, height}, {across, down}},
                        int64_t{width} * 3,
                        int64_t{height} * 4};
      if (!best) {
        best = c;
      } else if (within(c) != within(*best)) {
        if (within(c)) best = c;
      } else if (within(c) && height != best->fit.box.height) {
        if (height > best->fit.box.height) best = c;
      } else if (nearer(c, *best)) {
        best = c;
      }
    }
  }
  if (!best) return std::nullopt;
  return best->fit;
}

SharpScaler::SharpScaler(int rasterWidth, int rasterHeight, const Box& box, const Multiple& multiple)
    : across_(rasterWidth, multiple.across, box.width), down_(rasterHeight, multiple.down, box.height) {}

// Pixel i of the box samples the repeated dots at (i + 0.5) * dots / pixels - 0.5, with SDL's rounding; the
// pixels before the first dot's centre and after the last one's take that dot alone.
SharpAxis::SharpAxis(int dots, int times, int pixels) {
  const int64_t repeated = int64_t{dots} * times;
  if (repeated <= 0 || pixels <= 0) return;
  const int64_t step = (repeated << kFractionBits) / pixels;
  const int64_t half = int64_t{1} << (kFractionBits - 1);
  int64_t position = ((step * half + half) >> kFractionBits) - half;
  taps_.resize(static_cast<size_t>(pixels));
  for (Tap& tap : taps_) {
    int64_t at = 0;
    int weight = 0;
    if (position >= 0) {
      at = position >> kFractionBits;
      weight = int(position >> (kFractionBits - kWeightBits)) & (kWholeWeight - 1);
      if (at > repeated - 2) {
        at = std::max<int64_t>(repeated - 2, 0);
        weight = repeated >= 2 ? kWholeWeight : 0;
      }
    }
    tap = {int(at / times), int(std::min(at + 1, repeated - 1) / times), weight};
    position += step;
  }
}

std::pair<int, int> SharpAxis::Reaching(int first, int last) const {
  // A dot of weight 0 takes nothing from it. The dots that the taps take from only ever move on along the box.
  const auto highest = [](const Tap& tap) { return tap.weight > 0 ? tap.second : tap.first; };
  const auto lowest = [](const Tap& tap) { return tap.weight < kWholeWeight ? tap.first : tap.second; };
  const auto begin =
      std::partition_point(taps_.begin(), taps_.end(), [&](const Tap& tap) { return highest(tap) < first; });
  const auto end = std::partition_point(begin, taps_.end(), [&](const Tap& tap) { return lowest(tap) <= last; });
  return {int(begin - taps_.begin()), int(end - taps_.begin())};
}

SharpAxis::Tap SharpAxis::Plain(const Tap& tap) {
  return tap.weight == 0 || tap.first == tap.second ? Tap{tap.first, tap.first, 0} : tap;
}

void SharpScaler::Draw(const pc::Raster& raster, const Box& part, std::span<uint32_t> out) const {
  assert(part.x >= 0 && part.y >= 0 && part.x + part.width <= across_.size() &&
         part.y + part.height <= down_.size() && out.size() >= size_t(part.width) * size_t(part.height));
  const std::span<const uint32_t> dots(raster.pixels);
  auto pixel = out.begin();
  SharpAxis::Tap above;
  for (int y = part.y; y < part.y + part.height; ++y) {
    const SharpAxis::Tap down = SharpAxis::Plain(down_[y]);
    // A row made of the same lines, weighed the same, as the row above is that row again: many are where the
    // raster is stretched down.
    if (y > part.y && down == above) {
      pixel = std::copy_n(pixel - part.width, part.width, pixel);
      continue;
    }
    above = down;
    const auto top = dots.subspan(size_t(down.first) * raster.width, raster.width);
    const auto bottom = dots.subspan(size_t(down.second) * raster.width, raster.width);
    for (int x = part.x; x < part.x + part.width; ++x) {
      const SharpAxis::Tap& across = across_[x];
      *pixel++ = Filtered(top[size_t(across.first)], top[size_t(across.second)], bottom[size_t(across.first)],
                          bottom[size_t(across.second)], across.weight, down.weight);
    }
  }
}

}  // namespace host
