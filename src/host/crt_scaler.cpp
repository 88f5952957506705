#include "host/crt_scaler.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace host {
namespace {

// A beam lights nothing worth a weight farther than this many of its heights from its middle.
constexpr double kBeamReach = 3.5;

// The light of a beam of height `sigma` (its middle at 0, brightest 1) that falls between `from` and `to`.
double LightBetween(double from, double to, double sigma) {
  const double scale = sigma * std::numbers::sqrt2;
  return sigma * std::sqrt(std::numbers::pi / 2) * (std::erf(to / scale) - std::erf(from / scale));
}

}  // namespace

double ScanLines::BeamHeight(int lines) { return std::min(0.1 + lines / 2000.0, 0.45); }

ScanLines::ScanLines(int lines, int pixels) {
  if (lines <= 0 || pixels <= 0) return;
  const double pitch = double(lines) / pixels;  // lines a pixel high
  // Lines finer than the pixels cannot be drawn: a beam never narrower than half a pixel's height evens out their
  // light, which would beat with the pixels.
  const double sigma = std::max(BeamHeight(lines), pitch / 2);
  // As bright as the raster where the beams' light adds up evenly, as it does over a whole line pitch.
  const double gain = 1 / (sigma * std::sqrt(2 * std::numbers::pi));
  rows_.resize(size_t(pixels));
  for (int row = 0; row < pixels; ++row) {
    const double top = row * pitch;
    const double bottom = top + pitch;
    const int first = std::max(0, int(std::floor(top - 0.5 - kBeamReach * sigma)));
    const int last = std::min(lines - 1, int(std::ceil(bottom - 0.5 + kBeamReach * sigma)));
    rows_[size_t(row)].first = uint32_t(beams_.size());
    for (int line = first; line <= last; ++line) {
      const double middle = line + 0.5;
      const double light = gain * LightBetween(top - middle, bottom - middle, sigma) / pitch;
      const int weight = int(std::lround(light * kWholeLight));
      if (weight > 0) beams_.push_back({line, weight});
    }
    rows_[size_t(row)].count = uint32_t(beams_.size() - rows_[size_t(row)].first);
  }
}

std::span<const ScanLines::Beam> ScanLines::Row(int row) const {
  const Span& span = rows_[size_t(row)];
  return std::span(beams_).subspan(span.first, span.count);
}

std::pair<int, int> ScanLines::Reaching(int first, int last) const {
  // The lines that light a row only ever move on down the box; a row lit by none lies below or above them all.
  int begin = 0;
  while (begin < size() && (Row(begin).empty() || Row(begin).back().line < first)) ++begin;
  int end = begin;
  while (end < size() && !Row(end).empty() && Row(end).front().line <= last) ++end;
  return {begin, end};
}

CrtScaler::CrtScaler(int rasterWidth, int rasterHeight, const Box& box, int largestTexture)
    : across_(rasterWidth, SharpMultiple(rasterWidth, rasterHeight, box, largestTexture).across, box.width),
      down_(rasterHeight, box.height) {}

void CrtScaler::Draw(const pc::Raster& raster, const Box& part, std::span<uint32_t> out) const {
  assert(part.x >= 0 && part.y >= 0 && part.x + part.width <= across_.size() &&
         part.y + part.height <= down_.size() && out.size() >= size_t(part.width) * size_t(part.height));
  const std::span<const uint32_t> dots(raster.pixels);
  // The light of a row, a red, a green and a blue for each pixel, in kWholeLight's of the colours' 255.
  std::vector<int> light(size_t(part.width) * 3);
  auto pixel = out.begin();
  for (int y = part.y; y < part.y + part.height; ++y) {
    std::fill(light.begin(), light.end(), 0);
    for (const ScanLines::Beam& beam : down_.Row(y)) {
      const auto line = dots.subspan(size_t(beam.line) * raster.width, raster.width);
      auto channel = light.begin();
      for (int x = part.x; x < part.x + part.width; ++x) {
        const SharpAxis::Tap& across = across_[x];
        const uint32_t left = line[size_t(across.first)];
        const uint32_t right = line[size_t(across.second)];
        for (const int shift : {16, 8, 0}) {
          const int along = (SharpAxis::kWholeWeight - across.weight) * int(left >> shift & 0xFF) +
                            across.weight * int(right >> shift & 0xFF);
          *channel++ += beam.weight * along;
        }
      }
    }
    for (auto channel = light.begin(); channel != light.end(); channel += 3) {
      uint32_t colour = 0;
      for (int i = 0; i < 3; ++i) {
        const int value = channel[i] / (ScanLines::kWholeLight * SharpAxis::kWholeWeight);
        colour = colour << 8 | uint32_t(std::min(value, 255));
      }
      *pixel++ = colour;
    }
  }
}

}  // namespace host
