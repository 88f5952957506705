#include "pc/devices/band_limited_steps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace pc {
namespace {

constexpr size_t kTaps = BandLimitedSteps<1>::kTaps;
// Where the steps stop: the square waves' harmonics above it are gone before they could fold back.
constexpr double kCutoffHz = 19'000;
// Below this what is left of a level's DC is silence; its decay would otherwise end in denormals, never at 0.
constexpr double kSilence = 1e-6;

// The steps are tabled at kRows phases of a frame, and a moment between two of them takes some of each.
constexpr uint32_t kRows = 64;
constexpr uint32_t kPhasesPerRow = FrameMoment::kPhases / kRows;
using Kernel = std::array<std::array<float, kTaps>, kRows + 1>;

// For each tabled phase of a frame that a moment can fall at, from its start to the next frame's, what a step of
// 1 adds to each of the kTaps frames after the moment's own. The step is the integral of a sinc under a Blackman
// window one frame shorter than the taps, which takes it from 0 to 1, half way at its middle; frame n holds it at
// n's own moment, so a tap is the rise between two frames' moments, and the taps of every phase add up to 1.
const Kernel& Steps() {
  static const Kernel kernel = [] {
    constexpr double kLength = kTaps - 1;
    const double cutoff = kCutoffHz / Mixer::kSampleRate;  // in cycles per frame
    const auto impulse = [cutoff](double t) {
      const double x = 2 * cutoff * (t - kLength / 2);
      const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double w = 2 * std::numbers::pi * t / kLength;
      return sinc * (0.42 - 0.5 * std::cos(w) + 0.08 * std::cos(2 * w));
    };
    // The integral at every kRows-th of a frame, by Simpson's rule.
    constexpr size_t kPoints = (kTaps - 1) * kRows;
    constexpr double kWidth = 1.0 / kRows;
    std::vector<double> integral(kPoints + 1, 0.0);
    for (size_t i = 0; i < kPoints; ++i) {
      const double t = static_cast<double>(i) * kWidth;
      integral[i + 1] = integral[i] + (impulse(t) + 4 * impulse(t + kWidth / 2) + impulse(t + kWidth)) * kWidth / 6;
    }
    // The step a time `points` kRows-ths of a frame after its moment.
    const auto rise = [&](size_t points) { return integral[std::min(points, kPoints)] / integral[kPoints]; };
    Kernel table{};
    for (size_t row = 0; row <= kRows; ++row) {
      double before = 0;
      for (size_t tap = 0; tap < kTaps; ++tap) {
        const double now = rise((tap + 1) * kRows - row);
        table[row][tap] = static_cast<float>(now - before);
        before = now;
      }
    }
    return table;
  }();
  return kernel;
}

}  // namespace

template <size_t kChannels>
BandLimitedSteps<kChannels>::BandLimitedSteps(Mixer& mixer, double cornerHz)
    : mixer_(mixer), pole_(std::exp(-2 * std::numbers::pi * cornerHz / Mixer::kSampleRate)) {}

template <size_t kChannels>
bool BandLimitedSteps<kChannels>::Heard(const Level& level) {
  if (level == level_) return false;
  if (mixer_.Listening()) return true;
  level_ = level;
  return false;
}

template <size_t kChannels>
void BandLimitedSteps<kChannels>::Step(FrameMoment at, const Level& level) {
  if (!Heard(level)) return;
  const uint64_t first = std::max(at.frame + 1, next_);
  Make(first);
  const Kernel& steps = Steps();
  const std::array<float, kTaps>& early = steps[at.phase / kPhasesPerRow];
  const std::array<float, kTaps>& late = steps[at.phase / kPhasesPerRow + 1];
  const float lateness = static_cast<float>(at.phase % kPhasesPerRow) / kPhasesPerRow;
  const size_t start = first % kRing;
  for (size_t channel = 0; channel < kChannels; ++channel) {
    const float height = level[channel] - level_[channel];
    const float fromEarly = height * (1 - lateness);
    const float fromLate = height * lateness;
    float* changes = changes_[channel].data() + start;
    for (size_t tap = 0; tap < kTaps; ++tap) changes[tap] += fromEarly * early[tap] + fromLate * late[tap];
  }
  reached_ = std::max(reached_, first + kTaps);
  level_ = level;
}

template <size_t kChannels>
void BandLimitedSteps<kChannels>::Put(uint64_t frame, const Level& level) {
  if (!Heard(level)) return;
  frame = std::max(frame, next_);
  Make(frame);
  for (size_t channel = 0; channel < kChannels; ++channel) {
    changes_[channel][frame % kRing] += level[channel] - level_[channel];
  }
  reached_ = std::max(reached_, frame + 1);
  level_ = level;
}

template <size_t kChannels>
void BandLimitedSteps<kChannels>::Render(uint64_t end) {
  if (!mixer_.Listening()) return Restart(end, level_);
  Make(end);
  Send();
}

template <size_t kChannels>
void BandLimitedSteps<kChannels>::Restart(uint64_t frame, const Level& level) {
  level_ = level;
  // The changes of the frames that are made are 0 already.
  if (next_ < reached_) changes_ = {};
  output_ = {};
  batched_ = 0;
  next_ = reached_ = std::max(next_, frame);
}

template <size_t kChannels>
bool BandLimitedSteps<kChannels>::Quiet() const {
  return next_ >= reached_ && std::all_of(output_.begin(), output_.end(), [](double output) { return output == 0; });
}

template <size_t kChannels>
void BandLimitedSteps<kChannels>::Make(uint64_t end) {
  for (; next_ < end; ++next_) {
    if (Quiet()) {
      Send();
      next_ = end;
      return;
    }
    const size_t at = next_ % kRing;
    for (size_t channel = 0; channel < kChannels; ++channel) {
      std::array<float, kRing + kTaps>& changes = changes_[channel];
      float change = std::exchange(changes[at], 0.0F);
      if (at < kTaps) change += std::exchange(changes[kRing + at], 0.0F);
      output_[channel] = pole_ * output_[channel] + change;
      if (next_ + 1 >= reached_ && std::abs(output_[channel]) < kSilence) output_[channel] = 0;
    }
    if (batched_ == 0) batchFirst_ = next_;
    batch_[batched_++] = {static_cast<float>(output_.front()), static_cast<float>(output_.back())};
    if (batched_ == kBatch) Send();
  }
}

template <size_t kChannels>
void BandLimitedSteps<kChannels>::Send() {
  if (batched_ == 0) return;
  mixer_.Add(batchFirst_, std::span<const StereoFrame>(batch_).first(batched_));
  batched_ = 0;
}

template class BandLimitedSteps<1>;
template class BandLimitedSteps<2>;

}  // namespace pc
