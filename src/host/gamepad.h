#pragma once

#include <algorithm>
#include <chrono>

#include "pc/devices/game_port.h"

namespace host {

// A gamepad as the game port's joysticks, for any host to read.
class Gamepad {
 public:
  virtual ~Gamepad() = default;

  // Where the pad's sticks and buttons are now; no stick at all without a pad.
  virtual const pc::Sticks& Sticks() const = 0;
  // Takes what the pad has done since the last look: answers whether the sticks have changed.
  virtual bool Pump() = 0;

  // The longest a host with a pad sleeps between two looks at it: the program may wait for a button to come
  // up in a loop that reads nothing but the game port.
  static constexpr std::chrono::microseconds kLongestUnread{8'000};
  // `duration`, or less with a pad, so that the pad is read often enough.
  static std::chrono::microseconds LongestSleep(const Gamepad* pad, std::chrono::microseconds duration) {
    return pad != nullptr ? std::min(duration, kLongestUnread) : duration;
  }
};

}  // namespace host
