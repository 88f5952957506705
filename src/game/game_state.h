#pragma once

#include <cstdint>

// The play state that the whole program shares. Every field starts at zero when the program is loaded.
struct GameState {
  uint16_t ticksPerFrame;  // ticks of TickCount in one frame
  bool joystickPresent;    // the "/joy" switch was given
  bool joystickOn;         // the player steers with the calibrated joystick
};

extern GameState gameState;
