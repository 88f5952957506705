#include "pc/devices/cms_card.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace pc {
namespace {

// Half the width of a step's spread, in frames.
constexpr int kReach = BandLimitedSteps::kTaps / 2 - 1;
// Where the steps stop: above it nothing is left for the steps' edges to fold down from.
constexpr double kCutoffHz = 20'000;
// The integrator's leak per frame: a high-pass at 7.6 Hz, below anything the chips play.
constexpr double kLeak = 0.999;
// Below this the decay of the level's DC is silence.
constexpr double kSilence = 1e-6;
// A channel at amplitude 15 swings 0.4, which sounds at an RMS of 0.2 once its DC is gone.
constexpr float kUnit = 0.4f / static_cast<float>(Saa1099::kChannelFull);

using Kernel = std::array<std::array<float, BandLimitedSteps::kTaps>, BandLimitedSteps::kPhases>;

// The steps, one for each phase of a frame that a change can fall at: what each of the frames from its own on
// adds to the level. Frame n holds the level at its middle, filtered by a Blackman-windowed sinc, so tap j gets
// the filter's area over the frame's width.
Kernel MakeKernel() {
  const double cutoff = kCutoffHz / Mixer::kSampleRate;
  const auto impulse = [cutoff](double t) {
    if (std::abs(t) >= kReach) return 0.0;
    const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * t / kReach) +
                          0.08 * std::cos(2 * std::numbers::pi * t / kReach);
    const double x = 2 * cutoff * t;
    const double sinc = x == 0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
    return 2 * cutoff * sinc * window;
  };
  constexpr int kSlices = 32;  // Simpson's rule over each frame
  Kernel kernel{};
  for (uint32_t phase = 0; phase < BandLimitedSteps::kPhases; ++phase) {
    const double at = (phase + 0.5) / BandLimitedSteps::kPhases;
    std::array<double, BandLimitedSteps::kTaps> taps{};
    double sum = 0;
    for (int tap = 0; tap < BandLimitedSteps::kTaps; ++tap) {
      const double from = tap - 0.5 - at - kReach;
      double area = 0;
      for (int slice = 0; slice <= kSlices; ++slice) {
        const double weight = slice == 0 || slice == kSlices ? 1 : slice % 2 == 1 ? 4 : 2;
        area += weight * impulse(from + static_cast<double>(slice) / kSlices);
      }
      taps[tap] = area / (3.0 * kSlices);
      sum += taps[tap];
    }
    // Every step must add up to exactly its height, or the level would drift away from the chip's.
    for (int tap = 0; tap < BandLimitedSteps::kTaps; ++tap) kernel[phase][tap] = static_cast<float>(taps[tap] / sum);
  }
  return kernel;
}

const Kernel& Steps() {
  static const Kernel kernel = MakeKernel();
  return kernel;
}

}  // namespace

void BandLimitedSteps::Add(uint64_t frame, uint32_t phase, float left, float right) {
  Make(frame);
  const std::array<float, kTaps>& step = Steps()[phase];
  // In two runs, to the end of the ring and on from its start.
  const size_t at = frame % kRing;
  const size_t first = std::min<size_t>(kTaps, kRing - at);
  for (size_t tap = 0; tap < first; ++tap) {
    leftChanges_[at + tap] += step[tap] * left;
    rightChanges_[at + tap] += step[tap] * right;
  }
  for (size_t tap = first; tap < kTaps; ++tap) {
    leftChanges_[tap - first] += step[tap] * left;
    rightChanges_[tap - first] += step[tap] * right;
  }
  reached_ = std::max(reached_, frame + kTaps);
}

void BandLimitedSteps::Make(uint64_t end) {
  while (next_ < end) {
    if (Quiet()) {
      // Silence needs no frames: the mixer's are silent where nobody adds to them.
      Send();
      next_ = end;
      first_ = end;
      return;
    }
    const size_t at = next_ % kRing;
    left_ = left_ * kLeak + std::exchange(leftChanges_[at], 0.0f);
    right_ = right_ * kLeak + std::exchange(rightChanges_[at], 0.0f);
    ++next_;
    if (next_ >= reached_ && std::abs(left_) < kSilence && std::abs(right_) < kSilence) left_ = right_ = 0;
    made_.push_back({static_cast<float>(left_), static_cast<float>(right_)});
  }
}

void BandLimitedSteps::Send() {
  mixer_.Add(first_, made_);
  made_.clear();
  first_ = next_;
}

void BandLimitedSteps::Restart(uint64_t frame) {
  leftChanges_ = {};
  rightChanges_ = {};
  left_ = right_ = 0;
  made_.clear();
  next_ = reached_ = first_ = frame;
}

void CmsCard::Chip::Step(uint64_t cycle, Saa1099::Output output) {
  if (output == level) return;
  const uint64_t part = cycle % kClockHz * Mixer::kSampleRate;
  const uint64_t frame = cycle / kClockHz * Mixer::kSampleRate + part / kClockHz;
  const auto phase = static_cast<uint32_t>(part % kClockHz * BandLimitedSteps::kPhases / kClockHz);
  frames.Add(frame, phase, static_cast<float>(output.left - level.left) * kUnit,
             static_cast<float>(output.right - level.right) * kUnit);
  level = output;
}

CmsCard::CmsCard(const Clock& clock, Mixer& mixer, uint16_t base)
    : clock_(clock), mixer_(mixer), base_(base), chips_{Chip(mixer), Chip(mixer)} {}

uint64_t CmsCard::CycleAt(uint64_t us) {
  // us * kClockHz / 1000000 rounded up, in two parts so that the product never overflows.
  return us / 1'000'000 * kClockHz + (us % 1'000'000 * kClockHz + 999'999) / 1'000'000;
}

uint8_t CmsCard::In(uint16_t port) {
  switch (port - base_) {
    case 0x4:
    case 0x5:
      return 0x7F;
    case 0xA:
    case 0xB:
      return latches_[port - base_ - 0xA];
    default:
      return 0xFF;
  }
}

void CmsCard::Out(uint16_t port, uint8_t value) {
  const int offset = port - base_;
  if (offset == 0x6 || offset == 0x7) {
    latches_[offset - 0x6] = value;
    return;
  }
  if (offset > 0x3) return;
  RenderUntil(clock_.Now());
  Chip& chip = chips_[offset / 2];
  if (offset % 2 == 0) {
    chip.saa.Write(value);
  } else {
    chip.saa.Select(value);
  }
  // A write changes the level at once, at its own moment.
  if (mixer_.Listening()) {
    chip.Step(chip.saa.Now(), chip.saa.Level());
  } else {
    chip.level = chip.saa.Level();
  }
}

void CmsCard::RenderUntil(uint64_t us) {
  const uint64_t cycle = CycleAt(us);
  const uint64_t frame = Mixer::FrameAt(us);
  for (Chip& chip : chips_) {
    if (!mixer_.Listening()) {
      chip.saa.Skip(cycle);
      chip.level = chip.saa.Level();
      chip.frames.Restart(frame);
      continue;
    }
    chip.saa.Run(cycle, chip);
    chip.frames.Make(frame);
    chip.frames.Send();
  }
}

}  // namespace pc
