#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/mixer.h"

namespace pc {

// The 8253/8254 programmable interval timer at ports 0x40-0x43, clocked at 14.31818 MHz / 12. Channel 0 raises
// IRQ 0; the machine asks when the next one is due and tells the timer when it has been taken. Channel 2 drives
// the speaker, its gate is bit 0 of port 61h, and its output is followed edge by edge.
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

  // Channel 2's OUT, from the PIT clock the channel has run to, and the clock of its next change.
  struct Output {
    bool high = true;
    uint64_t at = 0;
    uint64_t change = kNever;
  };
  const Output& Channel2Output() const { return output_; }
  // The wave OUT repeats from now on until a write or the gate changes it (modes 2 and 3, no count waiting):
  // its period in clocks and how many of them OUT is high.
  struct Wave {
    uint32_t period;
    uint32_t high;
  };
  std::optional<Wave> Channel2Wave() const;
  // Runs channel 2 on to PIT clock `clock`, through its changes of OUT.
  void RunChannel2(uint64_t clock);
  bool Channel2Gate() const { return gate_; }
  // The gate changes at PIT clock `clock`, which is not before the clock the channel has run to. Whoever
  // moves the gate sounds the channel, so no watcher is told.
  void SetChannel2Gate(bool high, uint64_t clock);
  // `watcher` renders up to now before each write to channel 2 changes it. Non-owning; one watcher.
  void WatchChannel2(SoundSource& watcher) { watcher_ = &watcher; }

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
  void WriteCount(int index, uint8_t value);
  // Whether the count took effect at once; else it waits for the end of the period (of the half period, in
  // channel 2's square wave).
  bool LoadCount(Channel& channel, uint32_t count);
  static void TakeWaitingCount(Channel& channel);
  // What channel 2's OUT does at the clock it has run to: after its control word, after a count has taken
  // effect, and at each of its own changes.
  void ResetChannel2();
  void StartChannel2();
  void ChangeChannel2();
  // A period of modes 2 and 3 starts with OUT high, on the count waiting if there is one.
  void StartPeriod();

  const Clock& clock_;
  std::array<Channel, 3> channels_;
  uint64_t nextTimerInterrupt_ = Due(channels_[0]);
  Output output_;
  bool gate_ = false;
  uint64_t pausedClocks_ = 0;  // modes 0 and 4 with the gate low: the clocks left of the count; 0 for none
  SoundSource* watcher_ = nullptr;
};

}  // namespace pc
