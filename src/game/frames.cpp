/*
 * Polls for the ticks of each frame, zeroing the counter first so that ticks already pending
 * cannot shorten the pause.
 */
#include "game/frames.h"

#include "game/game_state.h"
#include "services/timer.h"

void WaitFrames(uint16_t n) {
  TickCount = 0;
  while (n > 0) {
    if (TakeTicks(gameState.ticksPerFrame)) --n;
  }
}
