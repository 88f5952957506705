#pragma once

#include <cstdint>

// The game's pauses, on the frame clock: a frame is ticksPerFrame ticks of TickCount.

// Returns after n whole frames, counted from the call; nothing else runs meanwhile.
void WaitFrames(uint16_t n);
