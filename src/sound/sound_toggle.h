#pragma once

#include <cstdint>

// "o" and "O" toggle the sound effects, on the title screen and in the game alike; every other key is ignored.
void ToggleSoundOnKey(uint8_t key);
