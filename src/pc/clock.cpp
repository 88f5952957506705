/*
 * Maps the host's clock onto emulated time through origin_, the host instant that counts as
 * emulated 0; moving it drops a pause or a long lag without changing now_.
 */
#include "pc/clock.h"

#include <utility>

namespace pc {

Clock::Clock(ClockMode mode, HostClock hostClock)
    : mode_(mode), hostClock_(std::move(hostClock)), origin_(hostClock_()) {}

uint64_t Clock::HostNow() const {
  const auto elapsed = hostClock_() - origin_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void Clock::SetMode(ClockMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  // Needs the new mode_ in place: fast mode leaves origin_ stale, so real mode must set it afresh.
  Reanchor();
}

void Clock::Reanchor() {
  lead_ = 0;
  if (mode_ == ClockMode::real) origin_ = hostClock_() - std::chrono::microseconds(now_);
}

void Clock::Follow() {
  lead_ = 0;
  if (mode_ != ClockMode::real) return;
  const uint64_t host = HostNow();
  if (host <= now_) {
    lead_ = now_ - host;
  } else if (host - now_ > kMaxCatchUp) {
    // With now_ at 200'000 and the host at 350'000, origin_ moves 150'000 later and HostNow gives
    // 200'000.
    origin_ += std::chrono::microseconds(host - now_);
  }
}

}  // namespace pc
