#include "pc/pit.h"

namespace pc {
namespace {

// The PIT clock is 14318180 / 12 Hz = 3579545 / 3 MHz: clocks = us * 3579545 / 3000000, done in two parts so
// that the product never overflows.
constexpr uint64_t kClockNumerator = 3'579'545;
constexpr uint64_t kClockDenominator = 3'000'000;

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
  if (port == 0x43) {
    WriteControl(value);
  } else if (port >= 0x40 && port <= 0x42) {
    WriteCount(channels_[port - 0x40], value);
  }
  nextTimerInterrupt_ = Due(channels_[0]);
}

void Pit::WriteControl(uint8_t value) {
  const int select = value >> 6;
  const uint8_t access = (value >> 4) & 3;
  if (select == 3 || access == 0) return;  // read-back and latch commands only matter to readers
  Channel& channel = channels_[select];
  channel.access = access;
  channel.mode = (value >> 1) & 7;
  if (channel.mode > 5) channel.mode -= 4;  // modes 6 and 7 are 2 and 3
  channel.highNext = false;
  // Setting the mode stops the counter until the new count has been written.
  channel.counting = false;
}

void Pit::WriteCount(Channel& channel, uint8_t value) {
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
  LoadCount(channel, count == 0 ? 65536 : count);
}

bool Pit::Periodic(const Channel& channel) { return channel.mode == 2 || channel.mode == 3; }

void Pit::LoadCount(Channel& channel, uint32_t count) {
  // The rate generators take a new count at the end of the period; the other modes start over with it.
  if (!channel.counting || !Periodic(channel)) {
    channel.divisor = count;
    channel.pendingDivisor = 0;
    channel.counting = true;
    channel.nextClock = ClocksAt(clock_.Now()) + count;
  } else {
    channel.pendingDivisor = count;
  }
}

uint64_t Pit::Due(const Channel& channel) { return channel.counting ? MicrosecondsFor(channel.nextClock) : kNever; }

void Pit::TimerInterruptTaken() {
  Channel& channel = channels_[0];
  if (channel.pendingDivisor != 0) {
    channel.divisor = channel.pendingDivisor;
    channel.pendingDivisor = 0;
  }
  channel.nextClock += channel.divisor;
  // The one-shot modes interrupt once per count.
  if (!Periodic(channel)) channel.counting = false;
  nextTimerInterrupt_ = Due(channel);
}

}  // namespace pc
