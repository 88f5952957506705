/*
 * Plays the opening tune by stepping both voices together, once for each frame's ticks, until the
 * longer one has finished; the loop holds up its caller, so it reads the game's keys itself.
 */
#include "game/start_tune.h"

#include "game/frames.h"
#include "game/game_keys.h"
#include "services/timer.h"
#include "sound/tune_player.h"
#include "state/game_state.h"

namespace {

constexpr uint16_t TEMPO = 100;  // a unit of 9 frames
constexpr uint16_t FRAMES_BEFORE = 20;

}  // namespace

void PlayStartTune() {
  TunePlayer melody{};
  TunePlayer bass{};
  melody.Init(START_MELODY, TEMPO, 0, 1);
  bass.Init(START_BASS, TEMPO, 1, 0);
  WaitFrames(FRAMES_BEFORE);
  TickCount = 0;
  do {
    if (TakeTicks(gameState.ticksPerFrame)) {
      melody.Step();
      bass.Step();
    }
    HandleGameKey();
  } while (!melody.finished || !bass.finished);
}
