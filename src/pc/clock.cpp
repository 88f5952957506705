/*
 * Ties emulated time to the host's monotonic clock through origin_, the host moment that counts as
 * emulated 0; moving it forward forgets host time.
 */
#include "pc/clock.h"

namespace pc {

Clock::Clock(ClockMode mode) : mode_(mode), origin_(std::chrono::steady_clock::now()) {}

uint64_t Clock::HostNow() const {
  const auto elapsed = std::chrono::steady_clock::now() - origin_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void Clock::SetMode(ClockMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  Reanchor();
}

void Clock::Reanchor() {
  lead_ = 0;
  if (mode_ == ClockMode::real) origin_ = std::chrono::steady_clock::now() - std::chrono::microseconds(now_);
}

void Clock::Follow() {
  lead_ = 0;
  if (mode_ != ClockMode::real) return;
  const uint64_t host = HostNow();
  if (host <= now_) {
    lead_ = now_ - host;
    return;
  }
  if (host - now_ > kMaxCatchUp) {
    // With now_ at 1000000 and the host at 1500000, the origin moves on by 400000 and both then
    // stand at 1100000.
    origin_ += std::chrono::microseconds(host - now_ - kMaxCatchUp);
    now_ += kMaxCatchUp;
  } else {
    now_ = host;
  }
}

}  // namespace pc
