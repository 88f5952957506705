#pragma once

#include <cstdint>

// The game port: an analogue axis timed by counting reads of the port until its one-shot drops, and the four
// buttons. The count grows with the stick's deflection and with the speed of the machine, so callers take it
// against the centre they calibrated.

// How many reads an axis is timed for at most; a count that reaches it means no stick. The edition binds it:
// 16383 in zuba, 32767 in zubatandy.
extern const uint16_t JOYSTICK_READ_LIMIT;

void InitJoystickPort();
// Fires the one-shots and counts the reads until the axis's bit drops, with interrupts off: 1 up to the limit.
// Only the low 2 bits of `axis` count.
uint16_t ReadJoystickAxis(uint16_t axis);
// Only the low 2 bits of `button` count.
bool JoystickButtonDown(uint16_t button);
// Returns when all four buttons read released in one pass.
void WaitJoystickButtonsUp();
