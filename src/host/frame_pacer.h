#pragma once

#include <chrono>
#include <cstdint>

namespace host {

// When to show the next frame: at the adapter's refresh rate of emulated time, but never sooner after the last
// one than the host's screen can take (on the fast clock emulated time races, and frames with it).
class FramePacer {
 public:
  using HostTime = std::chrono::steady_clock::time_point;

  // `shortest` is the least time between two frames on the host's screen.
  explicit FramePacer(std::chrono::microseconds shortest) : shortest_(shortest) {}

  void SetShortest(std::chrono::microseconds shortest) { shortest_ = shortest; }

  // True when a frame is due at emulated time `now` (microseconds) and host time `host`, with the adapter
  // refreshing `refreshRate` times a second; the frame after it is then on its way. Frames that the emulated
  // time has passed by are dropped, not caught up.
  bool Due(uint64_t now, HostTime host, double refreshRate);

  // How long from `now` and `host` until a frame may be due, as far as the host's clock can tell; more than 0
  // unless one is due.
  std::chrono::microseconds Wait(uint64_t now, HostTime host) const;

  // The next frame is due at once, whatever its time (a new window, a redraw).
  void Hurry() { next_ = 0; }

 private:
  std::chrono::microseconds shortest_;
  uint64_t next_ = 0;  // emulated time of the next frame
  HostTime last_{};    // when the last frame was shown
};

}  // namespace host
