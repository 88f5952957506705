#pragma once

#include <chrono>
#include <cstdint>

namespace pc {

// How emulated time relates to the host's time. `real` follows the host's monotonic clock, so the game runs at
// its own speed and sleeps while it waits; `fast` jumps ahead whenever the program waits, which makes a run
// deterministic and as quick as the host allows.
enum class ClockMode { real, fast };

// Emulated time in microseconds since the machine was switched on.
class Clock {
 public:
  explicit Clock(ClockMode mode);

  uint64_t Now() const { return now_; }
  ClockMode Mode() const { return mode_; }
  void SetMode(ClockMode mode);
  // After the host has held the machine for a while (a pause), real time carries on from the present emulated
  // time: what the host's clock went on to meanwhile is neither caught up with nor waited for.
  void Reanchor();

  // The cost of a bus cycle or a call into the BIOS or DOS.
  void Advance(uint64_t microseconds) { now_ += microseconds; }

  // In real mode emulated time is never behind the host's: a poll brings it up to date (at most kMaxCatchUp at a
  // time, so a host that was stopped for a while does not make the program race to catch up).
  void Follow();
  // How far emulated time had run ahead of the host's at the last Follow, in real mode, where a program that never
  // waits (a loop that reads a port) spends emulated time faster than time passes; 0 in fast mode.
  std::chrono::microseconds Lead() const { return std::chrono::microseconds(lead_); }

  // Waits until emulated time `target`: fast mode jumps there, real mode sleeps until the host's clock gets there.
  // `sleep` does the sleeping (a host may wake early when input arrives); the clock then follows the host.
  template <typename Sleep>
  void WaitUntil(uint64_t target, Sleep&& sleep) {
    if (target <= now_) return;
    if (mode_ == ClockMode::fast) {
      now_ = target;
      return;
    }
    const uint64_t host = HostNow();
    if (target > host) sleep(std::chrono::microseconds(target - host));
    Follow();
  }

  static constexpr uint64_t kMaxCatchUp = 100'000;

 private:
  uint64_t HostNow() const;  // the host's monotonic clock mapped onto emulated time

  ClockMode mode_;
  uint64_t now_ = 0;
  uint64_t lead_ = 0;
  std::chrono::steady_clock::time_point origin_;
};

}  // namespace pc
