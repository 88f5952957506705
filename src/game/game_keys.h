#pragma once

#include <cstdint>

// The keys during play.

// The joystick's calibration screen, centred on pixel column `cx`: whether the joystick steers from now on. The
// program around the game has it and hands it over before any game.
using JoystickCalibration = bool (*)(uint8_t cx);
void SetJoystickCalibration(JoystickCalibration calibration);

// Reads at most one key and acts on it: directions, ESC, the sound toggle, and "J", which calibrates the
// joystick again when the "/joy" switch was given.
void HandleGameKey();
