#include "pc/devices/saa1099.h"

#include <algorithm>
#include <limits>

#include "pc/bit_field.h"

namespace pc {
namespace {

// The registers, by the number the address port selects.
constexpr uint8_t kFirstAmplitude = 0x00;  // 00h-05h, one a channel: left and right
constexpr uint8_t kFirstFrequency = 0x08;  // 08h-0Dh, one a channel
constexpr uint8_t kFirstOctave = 0x10;     // 10h-12h, one a pair of channels
constexpr uint8_t kToneEnable = 0x14;      // a bit a channel
constexpr uint8_t kNoiseEnable = 0x15;     // a bit a channel
constexpr uint8_t kNoiseRates = 0x16;      // both noise generators
constexpr uint8_t kFirstEnvelope = 0x18;   // 18h and 19h, one an envelope generator
constexpr uint8_t kSoundControl = 0x1C;
constexpr BitField kRegisterNumber{0, 5};

constexpr BitField kLeftAmplitude{0, 4};
constexpr BitField kRightAmplitude{4, 4};
constexpr BitField kEvenOctave{0, 3};  // of the pair's even channel
constexpr BitField kOddOctave{4, 3};
constexpr BitField kChannelBits{0, 6};  // of the enable registers
constexpr BitField kFirstNoiseRate{0, 2};
constexpr BitField kSecondNoiseRate{4, 2};
// An envelope generator's register.
constexpr BitField kEnvelopeOn{7, 1};
constexpr BitField kExternalClock{5, 1};  // it steps when its register is selected, not with the group's channel
constexpr BitField kThreeBitSteps{4, 1};
constexpr BitField kEnvelopeShape{1, 3};
constexpr BitField kInvertRight{0, 1};
// The sound control register.
constexpr BitField kSoundOn{0, 1};
constexpr BitField kSync{1, 1};

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
// The noise shifter has 18 bits and taps 18 and 11, which run through every state but 0 before they repeat.
constexpr uint32_t kNoiseBits = 0x3FFFF;
constexpr uint64_t kNoisePeriod = kNoiseBits;

constexpr uint64_t ShiftPeriod(uint8_t rate) { return uint64_t{256} << rate; }

// The multiples of `period` in [from, to): the shifts of a noise generator that counts the chip's clock.
constexpr uint64_t MultiplesBetween(uint64_t from, uint64_t to, uint64_t period) {
  return (to + period - 1) / period - (from + period - 1) / period;
}

}  // namespace

int32_t Saa1099::EnvelopeLevel(uint8_t shape, uint8_t step) {
  const int32_t up = step & 15;
  const int32_t down = 15 - up;
  switch (shape) {
    case 0:  // zero amplitude
      return 0;
    case 1:  // maximum amplitude
      return 15;
    case 2:  // single decay
      return step < 16 ? down : 0;
    case 3:  // repetitive decay
      return down;
    case 4:  // single triangle
      return step < 16 ? up : step < 32 ? down : 0;
    case 5:  // repetitive triangle
      return (step & 16) != 0 ? down : up;
    case 6:  // single attack
      return step < 16 ? up : 0;
    default:  // repetitive attack
      return up;
  }
}

std::array<int32_t, 2> Saa1099::EnvelopeFactor(int channel) const {
  if (channel % 3 != 2) return {16, 16};
  const Envelope& envelope = envelopes_[channel / 3];
  if (!kEnvelopeOn.IsSet(envelope.control)) return {16, 16};
  const int32_t level = EnvelopeLevel(kEnvelopeShape.Of(envelope.control), envelope.step);
  // In 3-bit mode the envelope moves in steps of two.
  const int32_t mask = kThreeBitSteps.IsSet(envelope.control) ? 0x0E : 0x0F;
  const int32_t right = kInvertRight.IsSet(envelope.control) ? 15 - level : level;
  return {level & mask, right & mask};
}

Saa1099::Output Saa1099::Contribution(int channel) const {
  const bool tone = (toneEnable_ >> channel & 1) != 0;
  const bool noise = (noiseEnable_ >> channel & 1) != 0;
  if (!soundEnable_ || (!tone && !noise)) return {};
  const bool noiseHigh = (noises_[channel / 3].shifter & 1) != 0;
  // Halves of the amplitude. With both on, the square wave sounds, at half its height while the noise is high.
  int32_t halves = 0;
  if (tone) {
    halves = tones_[channel].high ? (noise && noiseHigh ? 1 : 2) : 0;
  } else {
    halves = noiseHigh ? 2 : 0;
  }
  if (halves == 0) return {};
  const std::array<int32_t, 2> factor = EnvelopeFactor(channel);
  const uint8_t amplitude = tones_[channel].amplitude;
  return {kLeftAmplitude.Of(amplitude) * factor[0] * halves, kRightAmplitude.Of(amplitude) * factor[1] * halves};
}

void Saa1099::Update(int channel) {
  const Output now = Contribution(channel);
  Output& was = contributions_[channel];
  level_.left += now.left - was.left;
  level_.right += now.right - was.right;
  was = now;
}

void Saa1099::UpdateGroup(int generator) {
  for (int channel = generator * 3; channel < generator * 3 + 3; ++channel) Update(channel);
}

void Saa1099::UpdateAll() {
  for (int channel = 0; channel < 6; ++channel) Update(channel);
}

bool Saa1099::Silent() const {
  if (!soundEnable_) return true;
  for (int channel = 0; channel < 6; ++channel) {
    if (tones_[channel].amplitude != 0 && ((toneEnable_ | noiseEnable_) >> channel & 1) != 0) return false;
  }
  return true;
}

bool Saa1099::NoiseHeard(int generator) const {
  for (int channel = generator * 3; channel < generator * 3 + 3; ++channel) {
    if (tones_[channel].amplitude != 0 && (noiseEnable_ >> channel & 1) != 0) return true;
  }
  return false;
}

void Saa1099::Shift(Noise& noise, uint64_t shifts) {
  for (uint64_t i = shifts % kNoisePeriod; i > 0; --i) {
    const uint32_t feedback = (noise.shifter >> 17 ^ noise.shifter >> 10) & 1;
    noise.shifter = (noise.shifter << 1 | feedback) & kNoiseBits;
  }
}

void Saa1099::AdvanceEnvelope(int generator, uint64_t steps) {
  Envelope& envelope = envelopes_[generator];
  if (!kEnvelopeOn.IsSet(envelope.control)) return;
  const uint64_t step = envelope.step + steps;
  envelope.step = static_cast<uint8_t>(step < 64 ? step : 32 + (step - 32) % 32);
}

void Saa1099::Edge(int channel, uint64_t edges) {
  Tone& tone = tones_[channel];
  if ((edges & 1) != 0) tone.high = !tone.high;
  // A new frequency or octave takes effect from the edge after it was written.
  tone.next += edges * HalfPeriod(tone.frequency, tone.octave);
  Update(channel);
  const int generator = channel / 3;
  if (channel % 3 == 0 && noises_[generator].rate == 3) {
    Shift(noises_[generator], edges);
    UpdateGroup(generator);
  }
  // The envelope follows the group's second channel unless it takes its clock from the address port.
  if (channel % 3 == 1 && !kExternalClock.IsSet(envelopes_[generator].control)) {
    AdvanceEnvelope(generator, edges);
    Update(channel + 1);
  }
}

void Saa1099::Skip(uint64_t cycle) {
  if (cycle <= now_) return;
  for (Noise& noise : noises_) {
    if (noise.rate < 3) Shift(noise, MultiplesBetween(now_, cycle, ShiftPeriod(noise.rate)));
  }
  for (int channel = 0; channel < 6; ++channel) {
    const Tone& tone = tones_[channel];
    if (tone.next < cycle) Edge(channel, (cycle - 1 - tone.next) / HalfPeriod(tone.frequency, tone.octave) + 1);
  }
  UpdateAll();
  now_ = cycle;
}

void Saa1099::Run(uint64_t cycle, Sink& sink) {
  if (cycle <= now_) return;
  if (Silent()) {
    Skip(cycle);
    return;
  }
  // A noise generator that no channel lets through shifts without being watched.
  std::array<uint64_t, 2> nextShift{kNever, kNever};
  for (int generator = 0; generator < 2; ++generator) {
    const Noise& noise = noises_[generator];
    if (noise.rate < 3 && NoiseHeard(generator)) {
      const uint64_t period = ShiftPeriod(noise.rate);
      nextShift[generator] = (now_ + period - 1) / period * period;
    }
  }
  const uint64_t start = now_;
  for (;;) {
    uint64_t at = std::min(nextShift[0], nextShift[1]);
    for (const Tone& tone : tones_) at = std::min(at, tone.next);
    if (at >= cycle) break;
    now_ = at;
    for (int channel = 0; channel < 6; ++channel) {
      if (tones_[channel].next == at) Edge(channel, 1);
    }
    for (int generator = 0; generator < 2; ++generator) {
      if (nextShift[generator] != at) continue;
      Shift(noises_[generator], 1);
      UpdateGroup(generator);
      nextShift[generator] += ShiftPeriod(noises_[generator].rate);
    }
    sink.Step(at, level_);
  }
  for (int generator = 0; generator < 2; ++generator) {
    const Noise& noise = noises_[generator];
    if (noise.rate < 3 && nextShift[generator] == kNever) {
      Shift(noises_[generator], MultiplesBetween(start, cycle, ShiftPeriod(noise.rate)));
      UpdateGroup(generator);
    }
  }
  now_ = cycle;
}

void Saa1099::Select(uint8_t value) {
  selected_ = kRegisterNumber.Of(value);
  // Selecting an envelope register is the external clock of the envelopes that take it.
  if (selected_ != kFirstEnvelope && selected_ != kFirstEnvelope + 1) return;
  for (int generator = 0; generator < 2; ++generator) {
    if (kExternalClock.IsSet(envelopes_[generator].control)) AdvanceEnvelope(generator, 1);
  }
  UpdateAll();
}

void Saa1099::Write(uint8_t value) {
  const uint8_t reg = selected_;
  if (reg < kFirstAmplitude + 6) {
    tones_[reg - kFirstAmplitude].amplitude = value;
  } else if (reg >= kFirstFrequency && reg < kFirstFrequency + 6) {
    tones_[reg - kFirstFrequency].frequency = value;
  } else if (reg >= kFirstOctave && reg < kFirstOctave + 3) {
    tones_[(reg - kFirstOctave) * 2].octave = kEvenOctave.Of(value);
    tones_[(reg - kFirstOctave) * 2 + 1].octave = kOddOctave.Of(value);
  } else if (reg == kToneEnable) {
    toneEnable_ = kChannelBits.Of(value);
  } else if (reg == kNoiseEnable) {
    noiseEnable_ = kChannelBits.Of(value);
  } else if (reg == kNoiseRates) {
    noises_[0].rate = kFirstNoiseRate.Of(value);
    noises_[1].rate = kSecondNoiseRate.Of(value);
  } else if (reg == kFirstEnvelope || reg == kFirstEnvelope + 1) {
    envelopes_[reg - kFirstEnvelope] = {value, 0};
  } else if (reg == kSoundControl) {
    soundEnable_ = kSoundOn.IsSet(value);
    // Sync: every square wave starts again from the beginning of its low half. The bit resets them when written
    // and does not hold them.
    if (kSync.IsSet(value)) {
      for (Tone& tone : tones_) {
        tone.high = false;
        tone.next = now_ + HalfPeriod(tone.frequency, tone.octave);
      }
    }
  }
  UpdateAll();
}

}  // namespace pc
