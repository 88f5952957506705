/*
 * Clears pending ticks, then spins until n frames have passed.
 */
#include "game/frames.h"

#include "services/timer.h"
#include "state/game_state.h"

void WaitFrames(uint16_t n) {
  TickCount = 0;
  while (n > 0) {
    if (TakeTicks(gameState.ticksPerFrame)) --n;
  }
}
