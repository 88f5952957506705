#pragma once

#include <cstdint>

// The joystick calibration screen: the live readings of both axes until the player confirms the stick's rest
// with a button or the space bar, or gives the joystick up with ESC. It draws its texts centred on column cx
// over whatever the caller has put there, and clears nothing.

// True when a calibration was taken (the game state's centre, scale and dead zones are then this one's); false
// when there is no joystick or the player cancelled, which also drops the player's second direction.
bool CalibrateJoystick(uint8_t cx);
