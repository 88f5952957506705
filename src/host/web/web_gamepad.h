#pragma once

#include "host/gamepad.h"
#include "pc/devices/game_port.h"

namespace host {

// The page's first gamepad (the Gamepad API's standard layout) as the game port's two joysticks, as the window's
// SDL pad is: the left stick is joystick A, the d-pad pushing it to the end of its way, with A and B for its
// buttons; the right stick is joystick B, with X and Y. No pad, no stick.
class WebGamepad final : public Gamepad {
 public:
  const pc::Sticks& Sticks() const override { return sticks_; }
  bool Pump() override;

 private:
  pc::Sticks sticks_;
};

}  // namespace host
