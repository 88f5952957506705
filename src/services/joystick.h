#pragma once

#include <cstdint>

// The game port: an analogue axis timed by counting reads of the port until its one-shot drops, and the four
// buttons. The count grows with the stick's deflection and with the speed of the machine, so callers take it
// against the centre they calibrated, and at most JOYSTICK_READ_LIMIT (edition_constants.h).

void InitJoystickPort();
// Fires the one-shots and counts the reads until the axis's bit drops, with interrupts off: 1 up to the limit.
// Only the low 2 bits of `axis` count.
uint16_t ReadJoystickAxis(uint16_t axis);
// Only the low 2 bits of `button` count.
bool JoystickButtonDown(uint16_t button);
// Returns when all four buttons read released in one pass.
void WaitJoystickButtonsUp();
