#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

namespace pc {

// How emulated time relates to the host's time. `real` follows the host's monotonic clock, so the game runs at
// its own speed and sleeps while it waits; `fast` jumps ahead whenever the program waits, which makes a run
// deterministic and as quick as the host allows.
enum class ClockMode { real, fast };

// Emulated time in microseconds since the machine was switched on. It runs the same in both modes: the program
// spends it by its bus cycles and calls and jumps it ahead by its waits, and the real clock only decides when the
// host sleeps. So a run on the real clock passes the same emulated instants as one on the fast clock, and input
// given at an emulated time has the same effect on either.
class Clock {
 public:
  // The host's monotonic clock; a test may give one of its own.
  using HostClock = std::function<std::chrono::steady_clock::time_point()>;

  explicit Clock(ClockMode mode, HostClock hostClock = std::chrono::steady_clock::now);

  uint64_t Now() const { return now_; }
  ClockMode Mode() const { return mode_; }
  void SetMode(ClockMode mode);
  // After the host has held the machine for a while (a pause), real time carries on from the present emulated
  // time: what the host's clock went on to meanwhile is neither caught up with nor waited for.
  void Reanchor();

  // The cost of a bus cycle or a call into the BIOS or DOS.
  void Advance(uint64_t microseconds) { now_ += microseconds; }

  // In real mode, measures how far emulated time is ahead of the host's (Lead). When it has fallen behind, as
  // on a host too busy to keep up, the program runs without sleeping until it is level again; more than
  // kMaxCatchUp behind, the lag is forgiven, so a host that was stopped for a while does not make the program
  // race to catch up.
  void Follow();
  // How far emulated time had run ahead of the host's at the last Follow, in real mode, where a program that never
  // waits (a loop that reads a port) spends emulated time faster than time passes; 0 in fast mode.
  std::chrono::microseconds Lead() const { return std::chrono::microseconds(lead_); }
  // How far emulated time has got as the host sees it: while the program waits on the real clock, Now stays at the
  // wait's start, and this is the instant the host's clock has reached on the way to its end. Never before Now.
  uint64_t Reached() const { return mode_ == ClockMode::real ? std::max(now_, HostNow()) : now_; }

  // Waits until emulated time `target`, which it then is in either mode: fast mode jumps there, real mode first
  // sleeps until the host's clock gets there. `sleep` does the sleeping; a host that wakes early, as when input
  // arrives, is asked to sleep again for the rest, unless the clock has been made fast meanwhile.
  template <typename Sleep>
  void WaitUntil(uint64_t target, Sleep&& sleep) {
    if (target <= now_) return;
    while (mode_ == ClockMode::real) {
      const uint64_t host = HostNow();
      if (host >= target) break;
      sleep(std::chrono::microseconds(target - host));
    }
    now_ = target;
    Follow();
  }

  static constexpr uint64_t kMaxCatchUp = 100'000;

 private:
  uint64_t HostNow() const;  // the host's monotonic clock mapped onto emulated time

  ClockMode mode_;
  HostClock hostClock_;
  uint64_t now_ = 0;
  uint64_t lead_ = 0;
  std::chrono::steady_clock::time_point origin_;
};

}  // namespace pc
