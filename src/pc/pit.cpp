#include "pc/pit.h"

#include <algorithm>

#include "pc/bit_field.h"

namespace pc {
namespace {

// The PIT clock is 14318180 / 12 Hz = 3579545 / 3 MHz: clocks = us * 3579545 / 3000000, done in two parts so
// that the product never overflows.
constexpr uint64_t kClockNumerator = 3'579'545;
constexpr uint64_t kClockDenominator = 3'000'000;

// The control word at port 43h: the channel it is for (3: the read-back command), how its count is written
// (0: the latch command), and its mode.
constexpr BitField kSelect{6, 2};
constexpr BitField kAccess{4, 2};
constexpr BitField kMode{1, 3};
constexpr uint8_t kReadBack = 3;

}  // namespace

uint64_t Pit::ClocksAt(uint64_t us) {
  return us / kClockDenominator * kClockNumerator + us % kClockDenominator * kClockNumerator / kClockDenominator;
}

uint64_t Pit::MicrosecondsFor(uint64_t clocks) {
  const uint64_t rest = clocks % kClockNumerator * kClockDenominator;
  return clocks / kClockNumerator * kClockDenominator + (rest + kClockNumerator - 1) / kClockNumerator;
}

Pit::Pit(const Clock& clock) : clock_(clock) {}

uint8_t Pit::In(uint16_t) { return 0xFF; }

void Pit::Out(uint16_t port, uint8_t value) {
  if (port == 0x42 || (port == 0x43 && kSelect.Of(value) == 2)) {
    if (watcher_ != nullptr) watcher_->RenderUntil(clock_.Now());
    RunChannel2(ClocksAt(clock_.Now()));
  }
  if (port == 0x43) {
    WriteControl(value);
  } else if (port >= 0x40 && port <= 0x42) {
    WriteCount(port - 0x40, value);
  }
  nextTimerInterrupt_ = Due(channels_[0]);
}

void Pit::WriteControl(uint8_t value) {
  const int select = kSelect.Of(value);
  const uint8_t access = kAccess.Of(value);
  if (select == kReadBack || access == 0) return;  // read-back and latch commands only matter to readers
  Channel& channel = channels_[select];
  channel.access = access;
  channel.mode = kMode.Of(value);
  if (channel.mode > 5) channel.mode -= 4;  // modes 6 and 7 are 2 and 3
  channel.highNext = false;
  // Setting the mode stops the counter until the new count has been written.
  channel.counting = false;
  if (select == 2) ResetChannel2();
}

void Pit::WriteCount(int index, uint8_t value) {
  Channel& channel = channels_[index];
  uint32_t count = 0;
  switch (channel.access) {
    case 1:
      count = value;
      break;
    case 2:
      count = uint32_t{value} << 8;
      break;
    default:
      if (!channel.highNext) {
        channel.lowByte = value;
        channel.highNext = true;
        return;
      }
      channel.highNext = false;
      count = channel.lowByte | uint32_t{value} << 8;
      break;
  }
  if (LoadCount(channel, count == 0 ? 65536 : count) && index == 2) StartChannel2();
}

bool Pit::Periodic(const Channel& channel) { return channel.mode == 2 || channel.mode == 3; }

bool Pit::LoadCount(Channel& channel, uint32_t count) {
  // The rate generators take a new count at the end of the period; the other modes start over with it.
  if (!channel.counting || !Periodic(channel)) {
    channel.divisor = count;
    channel.pendingDivisor = 0;
    channel.counting = true;
    channel.nextClock = ClocksAt(clock_.Now()) + count;
    return true;
  }
  channel.pendingDivisor = count;
  return false;
}

void Pit::TakeWaitingCount(Channel& channel) {
  if (channel.pendingDivisor == 0) return;
  channel.divisor = channel.pendingDivisor;
  channel.pendingDivisor = 0;
}

uint64_t Pit::Due(const Channel& channel) { return channel.counting ? MicrosecondsFor(channel.nextClock) : kNever; }

void Pit::TimerInterruptTaken() {
  Channel& channel = channels_[0];
  TakeWaitingCount(channel);
  channel.nextClock += channel.divisor;
  // The one-shot modes interrupt once per count.
  if (!Periodic(channel)) channel.counting = false;
  nextTimerInterrupt_ = Due(channel);
}

std::optional<Pit::Wave> Pit::Channel2Wave() const {
  const Channel& channel = channels_[2];
  if (!Periodic(channel) || channel.pendingDivisor != 0 || output_.change == kNever) return std::nullopt;
  return Wave{channel.divisor, channel.mode == 3 ? (channel.divisor + 1) / 2 : channel.divisor - 1};
}

void Pit::RunChannel2(uint64_t clock) {
  const Channel& channel = channels_[2];
  while (output_.change <= clock) {
    // Whole periods of a wave change nothing, so a long run passes them at once.
    if (Periodic(channel) && channel.pendingDivisor == 0 && clock - output_.change >= channel.divisor) {
      output_.change += (clock - output_.change) / channel.divisor * channel.divisor;
    }
    ChangeChannel2();
  }
  output_.at = std::max(output_.at, clock);
}

void Pit::SetChannel2Gate(bool high, uint64_t clock) {
  RunChannel2(clock);
  if (high == gate_) return;
  gate_ = high;
  const Channel& channel = channels_[2];
  switch (channel.mode) {
    case 2:
    case 3:
      // A low gate holds OUT high and stops the count; a rising one starts a fresh period.
      if (!high) {
        output_.high = true;
        output_.change = kNever;
      } else if (channel.counting) {
        StartPeriod();
      }
      break;
    case 0:
    case 4:
      // A low gate pauses the count, though not a strobe that has begun.
      if (!high && output_.change != kNever && (channel.mode == 0 || output_.high)) {
        pausedClocks_ = output_.change - output_.at;
        output_.change = kNever;
      } else if (high && pausedClocks_ != 0) {
        output_.change = output_.at + pausedClocks_;
        pausedClocks_ = 0;
      }
      break;
    default:
      // Modes 1 and 5 count from each rise of the gate; the one-shot holds OUT low while it counts.
      if (high && channel.counting) {
        if (channel.mode == 1) output_.high = false;
        output_.change = output_.at + channel.divisor;
      }
      break;
  }
}

void Pit::ResetChannel2() {
  // Mode 0 holds OUT low until its count has run out; the other modes start high.
  output_.high = channels_[2].mode != 0;
  output_.change = kNever;
  pausedClocks_ = 0;
}

void Pit::StartChannel2() {
  const Channel& channel = channels_[2];
  pausedClocks_ = 0;
  switch (channel.mode) {
    case 0:
    case 4:
      output_.high = channel.mode != 0;
      if (gate_) {
        output_.change = output_.at + channel.divisor;
      } else {
        pausedClocks_ = channel.divisor;
        output_.change = kNever;
      }
      break;
    case 2:
    case 3:
      if (gate_) StartPeriod();
      break;
    default:
      break;  // modes 1 and 5 wait for the gate to rise
  }
}

void Pit::ChangeChannel2() {
  Channel& channel = channels_[2];
  output_.at = output_.change;
  if (!output_.high) {
    if (Periodic(channel)) {
      StartPeriod();
    } else {
      output_.high = true;  // the end of a one-shot or of a strobe
      output_.change = kNever;
    }
    return;
  }
  output_.high = false;
  if (channel.mode == 3) {
    // The square wave takes a new count at each half period; its low half is the shorter one.
    TakeWaitingCount(channel);
    output_.change = output_.at + channel.divisor / 2;
  } else {
    output_.change = output_.at + 1;  // a strobe, or the rate generator's pulse, lasts one clock
  }
}

void Pit::StartPeriod() {
  Channel& channel = channels_[2];
  TakeWaitingCount(channel);
  output_.high = true;
  output_.change = output_.at + (channel.mode == 3 ? (channel.divisor + 1) / 2 : channel.divisor - 1);
}

}  // namespace pc
