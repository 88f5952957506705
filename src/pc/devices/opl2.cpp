#include "pc/devices/opl2.h"

#include <adplug/nemuopl.h>

#include <algorithm>

#include "pc/bit_field.h"

namespace pc {
namespace {

// The status: the low bits of an OPL2's (an OPL3 reads 0 there), a timer's flag, and the interrupt bit that
// either flag sets.
constexpr uint8_t kStatusIdle = 0x06;
constexpr uint8_t kStatusInterrupt = 0x80;
constexpr uint8_t kStatusTimer1 = 0x40;
constexpr uint8_t kStatusTimer2 = 0x20;
constexpr uint8_t kRegisterTimer1 = 0x02;
constexpr uint8_t kRegisterTimer2 = 0x03;
// The timer control register: its top bit clears the flags and does nothing else; else it starts and masks the
// timers.
constexpr uint8_t kRegisterTimerControl = 0x04;
constexpr BitField kResetFlags{7, 1};
constexpr BitField kMaskTimer1{6, 1};
constexpr BitField kMaskTimer2{5, 1};
constexpr BitField kStartTimer2{1, 1};
constexpr BitField kStartTimer1{0, 1};
constexpr uint8_t kRegisterWaveformEnable = 0x01;
constexpr BitField kWaveformSelect{5, 1};
constexpr uint8_t kFirstWaveform = 0xE0;
// The channels' key-on bits and the rhythm's, which a fresh synthesis gets after everything else.
constexpr uint8_t kFirstKeyOn = 0xB0;
constexpr uint8_t kLastKeyOn = 0xBD;
constexpr BitField kKeyOn{5, 1};  // of a channel's B0h register
// The rhythm register: the rhythm section on, and its five instruments struck.
constexpr BitField kRhythmOn{5, 1};
constexpr BitField kRhythmInstruments{0, 5};

// One FM voice of the game's instrument at its loudest has an RMS of about 2260 in the core's output; it is
// brought to 0.15, a little below the 0.2 of a tone on the other devices: its half-sine waveforms start every
// note with an offset that the AC coupling takes a moment to remove, and two voices starting together at 0.2
// would go past full scale.
constexpr float kGain = 0.15f / 2260;
// The corner of the card's AC coupling.
constexpr double kCornerHz = 7.6;

constexpr size_t kChunk = 512;
// How long after the last note is let go the synthesis still runs: the instrument's release is long over then.
constexpr uint64_t kQuietFrames = Mixer::kSampleRate;

}  // namespace

void Opl2::Timer::Settle(uint64_t now) {
  if (!running || now < overflow) return;
  if (!masked) flag = true;
  const uint64_t period = Period();
  overflow += ((now - overflow) / period + 1) * period;
}

void Opl2::Timer::Control(uint64_t now, bool start, bool mask) {
  Settle(now);
  masked = mask;
  if (mask) flag = false;
  // A timer that runs already goes on counting; a stopped one starts from its preset.
  if (start && !running) overflow = now + Period();
  running = start;
}

Opl2::Opl2(uint16_t base, Bus& bus, const Clock& clock, Mixer& mixer)
    : base_(base), clock_(clock), mixer_(mixer), output_(mixer, kCornerHz) {
  bus.Attach(base, static_cast<uint16_t>(base + 1), *this);
}

Opl2::~Opl2() = default;

uint8_t Opl2::In(uint16_t port) { return port == base_ ? Status() : 0xFF; }

void Opl2::Out(uint16_t port, uint8_t value) {
  if (port == base_) {
    address_ = value;
    return;
  }
  switch (address_) {
    case kRegisterTimer1:
      timer1_.Settle(clock_.Now());
      timer1_.preset = value;
      break;
    case kRegisterTimer2:
      timer2_.Settle(clock_.Now());
      timer2_.preset = value;
      break;
    case kRegisterTimerControl:
      WriteTimerControl(value);
      break;
    default:
      WriteSynthesis(value);
      break;
  }
}

uint8_t Opl2::Status() {
  const uint64_t now = clock_.Now();
  timer1_.Settle(now);
  timer2_.Settle(now);
  uint8_t status = kStatusIdle;
  if (timer1_.flag) status |= kStatusInterrupt | kStatusTimer1;
  if (timer2_.flag) status |= kStatusInterrupt | kStatusTimer2;
  return status;
}

void Opl2::WriteTimerControl(uint8_t value) {
  const uint64_t now = clock_.Now();
  // Bit 7 only clears the flags; the timers, their masks and their start bits stay as they are.
  if (kResetFlags.IsSet(value)) {
    for (Timer* timer : {&timer1_, &timer2_}) {
      timer->Settle(now);
      timer->flag = false;
    }
    return;
  }
  timer1_.Control(now, kStartTimer1.IsSet(value), kMaskTimer1.IsSet(value));
  timer2_.Control(now, kStartTimer2.IsSet(value), kMaskTimer2.IsSet(value));
}

void Opl2::WriteSynthesis(uint8_t value) {
  RenderUntil(clock_.Now());
  // An OPL2 plays sines unless register 1's bit 5 lets the waveform registers choose.
  if (address_ >= kFirstWaveform && !kWaveformSelect.IsSet(registers_[kRegisterWaveformEnable])) value = 0;
  const bool wasSounding = Sounding();
  registers_[address_] = value;
  if (wasSounding && !Sounding()) quietSince_ = frame_;
  if (synthesis_) synthesis_->write(address_, value);
}

bool Opl2::Sounding() const {
  for (size_t reg = kFirstKeyOn; reg < kFirstKeyOn + 9; ++reg) {
    if (kKeyOn.IsSet(registers_[reg])) return true;
  }
  // The rhythm section plays while its bit is set and any of its five instruments is struck.
  const uint8_t rhythm = registers_[kLastKeyOn];
  return kRhythmOn.IsSet(rhythm) && kRhythmInstruments.IsSet(rhythm);
}

void Opl2::StartSynthesis() {
  synthesis_ = std::make_unique<CNemuopl>(static_cast<int>(Mixer::kSampleRate));
  const auto keys = [](size_t reg) { return reg >= kFirstKeyOn && reg <= kLastKeyOn; };
  for (const bool keyPass : {false, true}) {
    for (size_t reg = 0; reg < registers_.size(); ++reg) {
      if (registers_[reg] != 0 && keys(reg) == keyPass) synthesis_->write(static_cast<int>(reg), registers_[reg]);
    }
  }
}

void Opl2::RenderUntil(uint64_t us) {
  const uint64_t end = Mixer::FrameAt(us);
  if (end <= frame_) return;
  const bool quiet = !Sounding() && end > quietSince_ + kQuietFrames;
  if (!mixer_.Listening() || (quiet && frame_ >= quietSince_ + kQuietFrames)) {
    // A fresh synthesis starts from silence.
    synthesis_.reset();
    output_.Restart(end, {0});
    frame_ = end;
    return;
  }
  if (quiet) {
    // The last of the note's release, then nothing until the next one.
    RenderUntil(static_cast<uint64_t>((quietSince_ + kQuietFrames) * 1'000'000 / Mixer::kSampleRate) + 1);
    RenderUntil(us);
    return;
  }
  if (!synthesis_) StartSynthesis();
  std::array<int16_t, 2 * kChunk> pairs;
  while (frame_ < end) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(end - frame_, kChunk));
    synthesis_->update(pairs.data(), static_cast<int>(count));
    // The card has one output; the core's right half is the same sound a core cycle later.
    for (size_t i = 0; i < count; ++i) output_.Put(frame_ + i, {static_cast<float>(pairs[2 * i]) * kGain});
    frame_ += count;
  }
  output_.Render(end);
}

}  // namespace pc
