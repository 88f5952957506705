#include "pc/devices/sn76489.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pc {
namespace {

constexpr uint64_t kChipClock = 3'579'545;
constexpr uint64_t kClocksPerTick = 16;
constexpr uint64_t kStepPhases = 256;  // a step's place within its frame

// The attenuator: 2 dB a step, 15 off.
constexpr std::array<int32_t, 16> kVolume = {8191, 6506, 5168, 4105, 3260, 2590, 2057, 1634,
                                             1298, 1031, 819,  650,  516,  410,  326,  0};
// A channel at full volume swings the output by 0.2 each way: an RMS of 0.2.
constexpr double kScale = 0.2 / kVolume[0];
// The DC blocker's corner is at about 5 Hz: low, so that it hardly pulls a chord that starts with its voices in
// step away from the middle.
constexpr double kDcPole = 0.99935;
constexpr double kSilent = 1e-6;  // what is left of a settled output, and is silence
// A divider this small or smaller makes a tone of 28 kHz or more, above what the frames can carry.
constexpr uint32_t kUltrasonicDivider = 4;

// value * multiplier / divisor, rounded down, in two parts so that the product never overflows.
constexpr uint64_t Rescale(uint64_t value, uint64_t multiplier, uint64_t divisor) {
  return value / divisor * multiplier + value % divisor * multiplier / divisor;
}
// The chip's ticks passed by emulated microsecond `us`.
uint64_t TickAt(uint64_t us) { return Rescale(us, kChipClock, kClocksPerTick * 1'000'000); }
// Moments of the output in 256ths of a frame.
uint64_t PositionOfTick(uint64_t tick) {
  return Rescale(tick, kClocksPerTick * Mixer::kSampleRate * kStepPhases, kChipClock);
}
uint64_t PositionAt(uint64_t us) { return Rescale(us, Mixer::kSampleRate * kStepPhases, 1'000'000); }

// How a step of 1 settles: entry [phase][j] is its distance from 1 in the j-th frame after the frame it came in,
// `phase` 256ths into that frame. The step is the integral of a sinc with its corner at half the frame rate,
// under a Blackman window as long as the step, so it reaches half its height half of that later.
using StepTable = std::array<std::array<double, Sn76489::kStepFrames>, kStepPhases>;

const StepTable& Steps() {
  static const StepTable table = [] {
    constexpr double kLength = Sn76489::kStepFrames;
    const auto impulse = [&](double t) {
      const double x = std::numbers::pi * (t - kLength / 2);
      const double sinc = x == 0 ? 1 : std::sin(x) / x;
      const double w = 2 * std::numbers::pi * t / kLength;
      return sinc * (0.42 - 0.5 * std::cos(w) + 0.08 * std::cos(2 * w));
    };
    // The integral at every 256th of a frame, by Simpson's rule.
    constexpr size_t kPoints = Sn76489::kStepFrames * kStepPhases;
    constexpr double kWidth = 1.0 / kStepPhases;
    std::vector<double> integral(kPoints + 1, 0.0);
    for (size_t i = 0; i < kPoints; ++i) {
      const double t = static_cast<double>(i) * kWidth;
      integral[i + 1] = integral[i] + (impulse(t) + 4 * impulse(t + kWidth / 2) + impulse(t + kWidth)) * kWidth / 6;
    }
    StepTable steps{};
    for (size_t phase = 0; phase < kStepPhases; ++phase) {
      for (size_t j = 0; j < Sn76489::kStepFrames; ++j) {
        steps[phase][j] = integral[(j + 1) * kStepPhases - phase] / integral[kPoints] - 1;
      }
    }
    return steps;
  }();
  return table;
}

}  // namespace

const Sn76489::Make& Sn76489::MakeOf(Profile profile) {
  // The TI SN76496 of the PCjr: 15 bits, white noise from bits 0 and 1.
  static constexpr Make kTi{.reset = 0x4000,
                            .first = 0x0001,
                            .second = 0x0002,
                            .inverted = false,
                            .ignoresDataToControls = false,
                            .resetsOnEveryNoiseWrite = true};
  // The NCR 8496 of the Tandy 1000: 16 bits, white noise from bits 1 and 5.
  static constexpr Make kNcr{.reset = 0x8000,
                             .first = 0x0002,
                             .second = 0x0020,
                             .inverted = true,
                             .ignoresDataToControls = true,
                             .resetsOnEveryNoiseWrite = false};
  return profile == Profile::pcjr ? kTi : kNcr;
}

Sn76489::Sn76489(Profile profile, const Clock& clock, SystemControlPort& controlPort, Mixer& mixer)
    : clock_(clock),
      controlPort_(controlPort),
      mixer_(mixer),
      followsMultiplexer_(profile == Profile::pcjr),
      make_(MakeOf(profile)),
      noise_(make_.reset),
      now_(clock.Now()),
      heard_(Heard()),
      next_(Mixer::FrameAt(now_)) {
  const uint64_t tick = TickAt(now_);
  for (Tone& tone : tones_) tone.next = tick + Period(tone);
  noiseNext_ = tick + NoisePeriod();
  controlPort.Watch(*this);
}

uint32_t Sn76489::Period(const Tone& tone) { return tone.divider == 0 ? 1024 : tone.divider; }

bool Sn76489::Ultrasonic(const Tone& tone) { return Period(tone) <= kUltrasonicDivider; }

uint32_t Sn76489::NoisePeriod() const {
  const uint8_t rate = noiseControl_ & 3;
  // A shift per cycle of tone 2, or every 512, 1024 or 2048 clocks.
  return rate == 3 ? 2 * Period(tones_[2]) : 32u << rate;
}

bool Sn76489::Heard() const { return !followsMultiplexer_ || controlPort_.SoundSourceSelect() == 3; }

bool Sn76489::NoiseOutput() const { return ((noise_ & 1) != 0) != make_.inverted; }

int32_t Sn76489::Level() const {
  if (!heard_) return 0;
  // A channel pulls the output up by its volume or not at all; the board's coupling to the amplifier takes the
  // average away. A sounding channel swings about its middle here, as it does once that coupling has settled,
  // so that a chord does not start beyond full scale. What is left for the DC blocker is the level of a tone too
  // high to hear, which follows its volume: the way a program plays samples on the chip.
  const auto swing = [](bool up, uint8_t attenuation) { return up ? kVolume[attenuation] : -kVolume[attenuation]; };
  int32_t level = swing(NoiseOutput(), noiseAttenuation_);
  for (const Tone& tone : tones_) {
    level += Ultrasonic(tone) ? kVolume[tone.attenuation] : swing(tone.high, tone.attenuation);
  }
  return level;
}

void Sn76489::Out(uint16_t, uint8_t value) {
  RenderUntil(clock_.Now());
  Write(value);
  Step(PositionAt(now_));
}

void Sn76489::Write(uint8_t value) {
  if ((value & 0x80) != 0) {
    latched_ = (value >> 4) & 7;
  } else if (make_.ignoresDataToControls && ((latched_ & 1) != 0 || latched_ == 6)) {
    return;
  }
  const uint8_t low = value & 0x0F;
  if (latched_ == 6) {
    const uint8_t control = value & 0x07;
    if (make_.resetsOnEveryNoiseWrite || ((control ^ noiseControl_) & 0x04) != 0) noise_ = make_.reset;
    noiseControl_ = control;
  } else if (latched_ == 7) {
    noiseAttenuation_ = low;
  } else if ((latched_ & 1) != 0) {
    tones_[latched_ >> 1].attenuation = low;
  } else {
    Tone& tone = tones_[latched_ >> 1];
    CatchUp(tone, TickAt(now_));
    // A new divider counts from the next time the old one runs out.
    tone.divider = (value & 0x80) != 0 ? static_cast<uint16_t>((tone.divider & 0x3F0) | low)
                                       : static_cast<uint16_t>((tone.divider & 0x0F) | (value & 0x3F) << 4);
  }
}

void Sn76489::ShiftNoise() {
  bool feedback = (noise_ & make_.first) != 0;
  if ((noiseControl_ & 0x04) != 0) feedback = feedback != (((noise_ & make_.second) != 0) != make_.inverted);
  noise_ >>= 1;
  if (feedback) noise_ |= make_.reset;
}

void Sn76489::CatchUp(Tone& tone, uint64_t tick) {
  if (tone.next > tick) return;
  const uint64_t turns = (tick - tone.next) / Period(tone) + 1;
  if (turns % 2 == 1) tone.high = !tone.high;
  tone.next += turns * Period(tone);
}

void Sn76489::RenderUntil(uint64_t us) {
  us = std::max(us, now_);
  // The multiplexer changes its source only after its watchers have rendered: that is when it switched.
  if (Heard() != heard_) {
    heard_ = !heard_;
    Step(PositionAt(now_));
  }
  const uint64_t end = TickAt(us);
  for (;;) {
    uint64_t tick = noiseNext_;
    for (const Tone& tone : tones_) {
      if (!Ultrasonic(tone)) tick = std::min(tick, tone.next);
    }
    if (tick > end) break;
    for (Tone& tone : tones_) {
      if (!Ultrasonic(tone) && tone.next == tick) {
        tone.high = !tone.high;
        tone.next += Period(tone);
      }
    }
    if (noiseNext_ == tick) {
      ShiftNoise();
      noiseNext_ += NoisePeriod();
    }
    Step(PositionOfTick(tick));
  }
  now_ = us;
  Emit(Mixer::FrameAt(us));
  Flush();
}

void Sn76489::Step(uint64_t at) {
  const int32_t level = Level();
  if (level == level_) return;
  // A step affects the frames after the one it comes in.
  const uint64_t first = at / kStepPhases + 1;
  Emit(first);
  const double rise = level - level_;
  level_ = level;
  if (!mixer_.Listening()) return;
  const std::array<double, kStepFrames>& step = Steps()[at % kStepPhases];
  for (size_t j = 0; j < kStepFrames; ++j) settling_[(first + j) % kStepFrames] += rise * step[j];
}

void Sn76489::Emit(uint64_t end) {
  if (end <= next_) return;
  if (!mixer_.Listening()) {
    // Nothing to render: when someone listens again, the sound starts from a settled silence.
    next_ = end;
    settling_.fill(0);
    dcInput_ = kScale * level_;
    dcOutput_ = 0;
    return;
  }
  for (; next_ < end; ++next_) {
    double& settling = settling_[next_ % kStepFrames];
    const double input = kScale * (level_ + settling);
    settling = 0;
    double output = input - dcInput_ + kDcPole * dcOutput_;
    if (std::abs(output) < kSilent) output = 0;
    dcInput_ = input;
    dcOutput_ = output;
    if (batched_ == 0) batchFirst_ = next_;
    batch_[batched_++] = {static_cast<float>(output), static_cast<float>(output)};
    if (batched_ == kBatch) Flush();
  }
}

void Sn76489::Flush() {
  if (batched_ == 0) return;
  mixer_.Add(batchFirst_, std::span<const StereoFrame>(batch_).first(batched_));
  batched_ = 0;
}

}  // namespace pc
