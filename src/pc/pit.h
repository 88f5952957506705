#pragma once

#include <array>
#include <cstdint>
#include <limits>

#include "pc/bus.h"
#include "pc/clock.h"

namespace pc {

// The 8253/8254 programmable interval timer at ports 0x40-0x43, clocked at 14.31818 MHz / 12. Channel 0 raises
// IRQ 0; the machine asks when the next one is due and tells the timer when it has been taken.
class Pit : public Device {
 public:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  // PIT input clocks up to emulated microsecond `us`, and the first microsecond at which `clocks` have passed.
  static uint64_t ClocksAt(uint64_t us);
  static uint64_t MicrosecondsFor(uint64_t clocks);

  explicit Pit(const Clock& clock);

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  // Emulated time of the next channel 0 interrupt, kNever while the channel waits for its count. The machine
  // asks at every poll point, so the answer is kept ready: it only moves when the timer is programmed or an
  // interrupt is taken.
  uint64_t NextTimerInterrupt() const { return nextTimerInterrupt_; }
  void TimerInterruptTaken();

  // The divisor a channel counts with: 1 to 65536.
  uint32_t Divisor(int channel) const { return channels_[channel].divisor; }

 private:
  struct Channel {
    uint8_t access = 3;  // 1 low byte, 2 high byte, 3 low then high
    uint8_t mode = 3;
    bool highNext = false;
    uint8_t lowByte = 0;
    uint32_t divisor = 65536;
    uint32_t pendingDivisor = 0;  // a count written while counting, loaded at the end of the period
    bool counting = true;
    uint64_t nextClock = 65536;  // PIT clock of the next terminal count
  };

  static bool Periodic(const Channel& channel);
  // When the channel's next terminal count comes, in emulated time.
  static uint64_t Due(const Channel& channel);
  void WriteControl(uint8_t value);
  void WriteCount(Channel& channel, uint8_t value);
  void LoadCount(Channel& channel, uint32_t count);

  const Clock& clock_;
  std::array<Channel, 3> channels_;
  uint64_t nextTimerInterrupt_ = Due(channels_[0]);
};

}  // namespace pc
