/*
 * Turns stick positions into deadlines on the emulated clock: a write stores when each axis bit
 * drops, and a read only compares the time with them.
 */
#include "pc/devices/game_port.h"

#include <algorithm>
#include <cmath>

namespace pc {

uint64_t GamePort::OneShotNs(double position) {
  // At rest, position 0 gives 50,000 ohms, so the bit holds for 24,200 + 11 * 50,000 = 574,200 ns.
  const double ohms = (std::clamp(position, -1.0, 1.0) + 1.0) / 2.0 * kFullOhms;
  return kBaseNs + kNsPerOhm * static_cast<uint64_t>(std::lround(ohms));
}

uint8_t GamePort::In(uint16_t) {
  const uint64_t now = clock_.Now() * 1000;
  uint8_t value = 0;
  for (size_t axis = 0; axis < dropsAt_.size(); ++axis) {
    if (now < dropsAt_[axis]) value |= uint8_t(1u << axis);
  }
  for (size_t button = 0; button < sticks_.buttons.size(); ++button) {
    if (!sticks_.buttons[button]) value |= uint8_t(0x10u << button);
  }
  return value;
}

void GamePort::Out(uint16_t, uint8_t) {
  const uint64_t now = clock_.Now() * 1000;
  for (size_t axis = 0; axis < dropsAt_.size(); ++axis) {
    const std::optional<double>& position = sticks_.axes[axis];
    // A write before the old deadline replaces it, so the time starts over from now.
    dropsAt_[axis] = position ? now + OneShotNs(*position) : kNever;
  }
}

}  // namespace pc
