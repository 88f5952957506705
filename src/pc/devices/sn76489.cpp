#include "pc/devices/sn76489.h"

#include <algorithm>

#include "pc/bit_field.h"

namespace pc {
namespace {

// A byte to the chip is a latch, `1 rrr dddd`, that names a register and gives its low four bits, or a data
// byte, `0 x dddddd`, with the upper six bits of a tone's divider.
constexpr BitField kLatch{7, 1};
constexpr BitField kLatchedRegister{4, 3};
constexpr BitField kLatchData{0, 4};
constexpr BitField kData{0, 6};
// The ten bits of a tone's divider, as the two bytes give them.
constexpr BitField kDividerLow{0, 4};
constexpr BitField kDividerHigh{4, 6};
// The registers: 2c + 1 is the attenuation of tone c, 2c its divider; 6 and 7 are the noise's.
constexpr BitField kAttenuationRegister{0, 1};
constexpr BitField kToneOfRegister{1, 2};
constexpr uint8_t kNoiseControl = 6;
constexpr uint8_t kNoiseAttenuation = 7;
// The noise control register: white noise (else periodic), and the rate of its shifts.
constexpr BitField kNoiseControlBits{0, 3};
constexpr BitField kWhiteNoise{2, 1};
constexpr BitField kNoiseRate{0, 2};

constexpr uint64_t kChipClock = 3'579'545;
constexpr uint64_t kClocksPerTick = 16;

// The attenuator: 2 dB a step, 15 off.
constexpr std::array<int32_t, 16> kVolume = {8191, 6506, 5168, 4105, 3260, 2590, 2057, 1634,
                                             1298, 1031, 819,  650,  516,  410,  326,  0};
// A channel at full volume swings the output by 0.2 each way: an RMS of 0.2.
constexpr float kScale = 0.2F / kVolume[0];
// The DC blocker's corner: low, so that it hardly pulls a chord that starts with its voices in step away from the
// middle.
constexpr double kCornerHz = 5;
// A divider this small or smaller makes a tone of 28 kHz or more, above what the frames can carry.
constexpr uint32_t kUltrasonicDivider = 4;

// value * multiplier / divisor, rounded down, in two parts so that the product never overflows.
constexpr uint64_t Rescale(uint64_t value, uint64_t multiplier, uint64_t divisor) {
  return value / divisor * multiplier + value % divisor * multiplier / divisor;
}
// The chip's ticks passed by emulated microsecond `us`.
uint64_t TickAt(uint64_t us) { return Rescale(us, kChipClock, kClocksPerTick * 1'000'000); }
// The moments of the chip's ticks and of emulated microseconds among the frames.
FrameMoment MomentOfTick(uint64_t tick) {
  return FrameMoment::OfTick(tick, kChipClock, kClocksPerTick * Mixer::kSampleRate);
}
FrameMoment MomentAt(uint64_t us) { return FrameMoment::OfTick(us, 1'000'000, Mixer::kSampleRate); }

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
      followsMultiplexer_(profile == Profile::pcjr),
      make_(MakeOf(profile)),
      noise_(make_.reset),
      now_(clock.Now()),
      heard_(Heard()),
      steps_(mixer, kCornerHz) {
  const uint64_t tick = TickAt(now_);
  for (Tone& tone : tones_) tone.next = tick + Period(tone);
  noiseNext_ = tick + NoisePeriod();
  controlPort.Watch(*this);
}

uint32_t Sn76489::Period(const Tone& tone) { return tone.divider == 0 ? 1024 : tone.divider; }

bool Sn76489::Ultrasonic(const Tone& tone) { return Period(tone) <= kUltrasonicDivider; }

uint32_t Sn76489::NoisePeriod() const {
  const uint8_t rate = kNoiseRate.Of(noiseControl_);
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
  Step(MomentAt(now_));
}

void Sn76489::Write(uint8_t value) {
  const bool latch = kLatch.IsSet(value);
  if (latch) {
    latched_ = kLatchedRegister.Of(value);
  } else if (make_.ignoresDataToControls && (kAttenuationRegister.IsSet(latched_) || latched_ == kNoiseControl)) {
    return;
  }
  const uint8_t low = kLatchData.Of(value);
  if (latched_ == kNoiseControl) {
    const uint8_t control = kNoiseControlBits.Of(value);
    if (make_.resetsOnEveryNoiseWrite || kWhiteNoise.Of(control) != kWhiteNoise.Of(noiseControl_)) {
      noise_ = make_.reset;
    }
    noiseControl_ = control;
  } else if (latched_ == kNoiseAttenuation) {
    noiseAttenuation_ = low;
  } else if (kAttenuationRegister.IsSet(latched_)) {
    tones_[kToneOfRegister.Of(latched_)].attenuation = low;
  } else {
    Tone& tone = tones_[kToneOfRegister.Of(latched_)];
    CatchUp(tone, TickAt(now_));
    // A new divider counts from the next time the old one runs out.
    tone.divider = latch ? kDividerLow.With(tone.divider, low) : kDividerHigh.With(tone.divider, kData.Of(value));
  }
}

void Sn76489::ShiftNoise() {
  bool feedback = (noise_ & make_.first) != 0;
  if (kWhiteNoise.IsSet(noiseControl_)) feedback = feedback != (((noise_ & make_.second) != 0) != make_.inverted);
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
    Step(MomentAt(now_));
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
    Step(MomentOfTick(tick));
  }
  now_ = us;
  steps_.Render(Mixer::FrameAt(us));
}

void Sn76489::Step(FrameMoment at) { steps_.Step(at, {kScale * static_cast<float>(Level())}); }

}  // namespace pc
