#include "pc/devices/pc_speaker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pc {
namespace {

constexpr float kHigh = 0.4F;  // the level of the cone pushed out: a square wave measures 0.2 RMS
// The DC blocker, y = x - x1 + kBlock * y1: about 38 Hz at 48 kHz, where a small speaker gives up anyway.
constexpr float kBlock = 0.995F;
// Below this a frame is silence; the blocker's decay would otherwise end in denormals that never reach 0.
constexpr float kRest = 1e-6F;
// A wave with a shorter period, above 24 kHz, is more than the cone can follow: it sits at the wave's mean.
constexpr uint32_t kUltrasonic = 50;

// A step of the level is spread over kTaps frames, delayed by half of them, and placed in the frame to a
// kPhases-th of one.
constexpr size_t kTaps = 32;
constexpr size_t kPhases = 64;
constexpr double kCutoff = 15'000.0 / Mixer::kSampleRate;  // in cycles per frame
using Kernel = std::array<std::array<float, kTaps>, kPhases>;

// The differences between consecutive frames that a step of 1 makes, band-limited: a windowed sinc (Blackman
// window), so the step adds up to exactly 1 for each place.
const Kernel& StepKernel() {
  static const Kernel kernel = [] {
    Kernel table{};
    for (size_t phase = 0; phase < kPhases; ++phase) {
      const double offset = static_cast<double>(phase) / kPhases;
      std::array<double, kTaps> taps{};
      double sum = 0;
      for (size_t tap = 0; tap < kTaps; ++tap) {
        const double t = static_cast<double>(tap) + 1 - offset - kTaps / 2.0;
        const double x = 2 * kCutoff * t;
        const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
        const double angle = 2 * std::numbers::pi * t / kTaps;
        const double window = 0.42 + 0.5 * std::cos(angle) + 0.08 * std::cos(2 * angle);
        taps[tap] = sinc * window;
        sum += taps[tap];
      }
      for (size_t tap = 0; tap < kTaps; ++tap) table[phase][tap] = static_cast<float>(taps[tap] / sum);
    }
    return table;
  }();
  return kernel;
}

// Where a PIT clock falls among the frames.
struct Place {
  uint64_t frame;
  size_t phase;
};

Place PlaceOf(uint64_t clock) {
  // 48000 frames a second of 3579545 / 3 clocks: frame = clock * 144000 / 3579545, in two parts against overflow.
  constexpr uint64_t kFrames = 144'000;
  constexpr uint64_t kClocks = 3'579'545;
  const uint64_t rest = clock % kClocks * kFrames;
  return {clock / kClocks * kFrames + rest / kClocks, static_cast<size_t>(rest % kClocks * kPhases / kClocks)};
}

}  // namespace

PcSpeaker::PcSpeaker(Pit& pit, SystemControlPort& controlPort, Mixer& mixer)
    : pit_(pit), controlPort_(controlPort), mixer_(mixer) {
  pit.WatchChannel2(*this);
  controlPort.Watch(*this);
}

void PcSpeaker::RenderUntil(uint64_t us) {
  // The port tells its watchers before it changes, so a new gate is found at the next render; it came at the
  // end of the last one, which is where the channel has run to.
  if (controlPort_.Gate() != pit_.Channel2Gate()) pit_.SetChannel2Gate(controlPort_.Gate(), pit_.Channel2Output().at);
  const uint64_t end = Mixer::FrameAt(us);
  const uint64_t target = Pit::ClocksAt(us);
  if (!mixer_.Listening()) {
    pit_.RunChannel2(target);
    level_ = HeldLevel().value_or(pit_.Channel2Output().high ? kHigh : 0);
    output_ = 0;
    differences_.fill(0);
    frame_ = end;
    return;
  }
  const uint64_t first = frame_;
  frames_.clear();
  for (;;) {
    const std::optional<float> held = HeldLevel();
    Step(held.value_or(pit_.Channel2Output().high ? kHigh : 0), end);
    const uint64_t change = pit_.Channel2Output().change;
    if (held || change > target) break;
    pit_.RunChannel2(change);
  }
  pit_.RunChannel2(target);
  Finish(end);
  mixer_.Add(first, frames_);
}

std::optional<float> PcSpeaker::HeldLevel() const {
  if (!controlPort_.SpeakerData()) return 0.0F;
  const std::optional<Pit::Wave> wave = pit_.Channel2Wave();
  if (wave && wave->period < kUltrasonic) {
    return kHigh * static_cast<float>(wave->high) / static_cast<float>(wave->period);
  }
  return std::nullopt;
}

void PcSpeaker::Step(float level, uint64_t end) {
  if (level == level_) return;
  // The channel has run to no earlier than the last render's end, so the step reaches no finished frame.
  const Place place = PlaceOf(pit_.Channel2Output().at);
  Finish(std::min(place.frame + 1, end));
  const std::array<float, kTaps>& kernel = StepKernel()[place.phase];
  const float size = level - level_;
  for (size_t tap = 0; tap < kTaps; ++tap) {
    differences_[(place.frame + 1 + tap) % differences_.size()] += size * kernel[tap];
  }
  level_ = level;
}

void PcSpeaker::Finish(uint64_t upTo) {
  for (; frame_ < upTo; ++frame_) {
    float& difference = differences_[frame_ % differences_.size()];
    output_ = kBlock * output_ + difference;
    difference = 0;
    if (std::abs(output_) < kRest) output_ = 0;
    frames_.push_back({output_, output_});
  }
}

}  // namespace pc
