#pragma once

#include <cstdint>

// The small differences between the two editions that belong to no back-end: each edition's bindings
// (editions/) define them, once.

// The phase of the frame cycle whose frame blinks the energizers: 3, or 2 for right after the game step.
extern const uint16_t ENERGIZER_BLINK_PHASE;
// How many reads of the game port a joystick axis is timed for at most; a count that reaches it means no stick.
extern const uint16_t JOYSTICK_READ_LIMIT;
