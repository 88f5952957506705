#pragma once

#include <cstdint>

// The PC speaker: one tone at a time, from the timer's channel 2.

// Sounds `frequency` (Hz), or switches the speaker off for 0.
void SpeakerTone(uint16_t frequency);
