#include "host/frame_pacer.h"

#include <algorithm>

namespace host {

bool FramePacer::Due(uint64_t now, HostTime host, double refreshRate) {
  if (now < next_ || host < last_ + shortest_) return false;
  const auto period = static_cast<uint64_t>(1'000'000.0 / std::max(refreshRate, 1.0));
  // Counting from `next_`, not `now`, keeps lateness from adding up: at 60 Hz, due 100000 and
  // shown 105000 gives 116666. A whole period late, it restarts from `now`.
  next_ = next_ == 0 || now - next_ >= period ? now + period : next_ + period;
  last_ = host;
  return true;
}

std::chrono::microseconds FramePacer::Wait(uint64_t now, HostTime host) const {
  const auto emulated = std::chrono::microseconds(next_ > now ? next_ - now : 0);
  // Rounded up: a wait cut short of the frame's time comes back too soon and waits again.
  const auto screen = std::chrono::ceil<std::chrono::microseconds>(last_ + shortest_ - host);
  return std::max({emulated, screen, std::chrono::microseconds(0)});
}

}  // namespace host
