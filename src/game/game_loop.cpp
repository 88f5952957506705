/*
 * Runs a whole game in nested loops: RunGame repeats PlayLevel until no life is left and then
 * reports the score, while PlayLevel spins, calling FrameWork when a frame has elapsed and polling
 * the keys on each turn. FrameWork spreads the work of a cycle over its phases, so sprite updates,
 * joystick reads and the game step fall in different frames; timers and sounds advance in every
 * frame. The parts communicate through gameState, where dotsLeft at zero ends the level and lives
 * at zero ends the level and the game.
 */
#include "game/game_loop.h"

#include <cstdint>

#include "game/bonus_item.h"
#include "game/collisions.h"
#include "game/frames.h"
#include "game/game_keys.h"
#include "game/game_trace.h"
#include "game/ghosts.h"
#include "game/level_end.h"
#include "game/level_start.h"
#include "game/level_table.h"
#include "game/maze.h"
#include "game/player.h"
#include "game/start_tune.h"
#include "services/edition_constants.h"
#include "services/joystick.h"
#include "services/timer.h"
#include "sound/sound_backend.h"
#include "state/game_state.h"
#include "video/data_files.h"
#include "video/picture.h"
#include "video/sprites.h"
#include "video/text.h"

namespace {

constexpr uint16_t DOTS_PER_LEVEL = 244;
constexpr uint16_t FRAMES_WITHOUT_EATING = 120;

void Siren() {
  gameState.sirenIndex = (gameState.sirenIndex + 1) % 24;
  uint16_t frequency = 0;
  if (gameState.frightenedCount != 0) {
    // Falls in steps of 20 from 440 to 220, twice in each round of the 24 indices.
    frequency = static_cast<uint16_t>(440 - (gameState.sirenIndex % 12) * 20);
  } else {
    frequency = SIREN_TABLE[gameState.sirenIndex];
    // The fewer dots are left, the higher the siren.
    if (gameState.dotsLeft <= 43) {
      // Integer arithmetic, multiplied first to keep precision: 440 becomes 586 here and 550 in
      // the branch below.
      frequency = static_cast<uint16_t>(4 * frequency / 3);
    } else if (gameState.dotsLeft <= 143) {
      frequency = static_cast<uint16_t>(5 * frequency / 4);
    }
  }
  SetVoice(0, frequency, 11, 0);
}

void Sounds() {
  // The siren moves on in even phases only: twice in a cycle of four frames, three times in one of
  // five or six.
  if (gameState.phase % 2 == 0) Siren();
  if (gameState.lifeSoundLeft > 0) {
    --gameState.lifeSoundLeft;
    if (gameState.lifeSoundLeft == 0) {
      SetVoice(2, 0, 0, 0);
    } else {
      // The count runs down, so the pitch rises: 440 with 60 frames left, 649 with 3.
      SetVoice(2, static_cast<uint16_t>(660 - (11 * gameState.lifeSoundLeft) / 3), 12, 2);
    }
  }
  if (gameState.dotSoundLeft > 0) {
    --gameState.dotSoundLeft;
    if (gameState.dotSoundLeft == 0) {
      SetVoice(1, 0, 0, 0);
    } else {
      SetVoice(1, static_cast<uint16_t>(48 * gameState.dotSoundLeft + 220), 15, 1);
    }
  }
}

void GameStep() {
  PlayerStep();
  // Recounted in every step because GhostStep itself ends a ghost's fright; Siren chooses its
  // sound by this count.
  gameState.frightenedCount = 0;
  for (Ghost& ghost : ghosts) {
    GhostStep(ghost);
    if (ghost.state == GHOST_FRIGHTENED) ++gameState.frightenedCount;
  }
  if (gameState.lives > 0) CheckCollisions();
  if (gameState.dotsLeft == 174 || gameState.dotsLeft == 74) BonusAppear();
  BonusTick();
  TraceGameStep();
}

// The stick's deflections in axis-0 counts from its centre. Each is read in a frame of its own, and the
// mapping to directions takes the horizontal one of the cycle before.
void ReadJoystickY() {
  const int32_t counts = int32_t{ReadJoystickAxis(1)} - gameState.centreY;
  gameState.joyY = static_cast<int16_t>(static_cast<int64_t>(counts * gameState.yScale));
}

void ReadJoystickX() { gameState.joyX = static_cast<int16_t>(ReadJoystickAxis(0) - gameState.centreX); }

void FrameWork() {
  // The level table's shortest cycle is 4 frames, so phases 0 to 3 occur at every level; phases 4
  // and 5 of a longer cycle only add waiting time.
  gameState.phase = (gameState.phase + 1) % gameState.framesPerStep;
  switch (gameState.phase) {
    case 0:
      UpdateSprites();
      break;
    case 1:
      if (gameState.joystickOn) {
        ReadJoystickY();
        MapJoystick();
      }
      break;
    case 2:
      GameStep();
      if (ENERGIZER_BLINK_PHASE == 2) BlinkEnergizers();
      break;
    case 3:
      if (ENERGIZER_BLINK_PHASE == 3) BlinkEnergizers();
      if (gameState.joystickOn) ReadJoystickX();
      break;
    default:
      break;
  }
  if (gameState.framesSinceDot < FRAMES_WITHOUT_EATING) {
    ++gameState.framesSinceDot;
  } else {
    // Nothing eaten for a while: the two ghosts that wait longest come nearer their release.
    gameState.framesSinceDot = 0;
    for (Ghost* ghost : {&ghosts[2], &ghosts[3]}) {
      if (ghost->dotCounter > 0) --ghost->dotCounter;
    }
  }
  if (gameState.blueTimer > 0) {
    --gameState.blueTimer;
    // The doubling for ghosts eaten in a row ends with the frightened time.
    if (gameState.blueTimer == 0) gameState.ghostPoints = 200;
  }
  ++gameState.frameCount;
  // Durations count pairs of frames: 420 is 840 frames, or seven seconds at 120 a second. The
  // count drops before it is tested, so the last period's duration of 0 does not end at once.
  if (gameState.frameCount % 2 == 0) {
    --gameState.scheduleLeft;
    if (gameState.scheduleLeft == 0) NextModePhase();
  }
  if (gameState.soundOn) Sounds();
}

// The tune plays at the first level start of a game at which the sound is on.
void PlayLevel(bool& startTunePending) {
  gameState.dotsLeft = DOTS_PER_LEVEL;
  // The level has to be raised before DrawPlayfield, whose ghost reset chooses the release counts
  // by it.
  ++gameState.level;
  gameState.levelRow = std::min<uint16_t>(gameState.level, LAST_LEVEL_ROW);
  DrawPlayfield();
  BonusHide();
  DrawTextCentred(43, 50, "READY!", 14, gameFont);
  if (startTunePending && gameState.soundOn) {
    startTunePending = false;
    PlayStartTune();
    WaitFrames(30);
  } else {
    WaitFrames(120);
  }
  EraseReadyText();

  gameState.framesPerStep = LevelRowAt(gameState.levelRow).framesPerStep;
  // The last phase of a cycle, so that the first FrameWork wraps to 0 and begins with a sprite
  // update. It depends on framesPerStep having just been set for this level.
  gameState.phase = static_cast<uint16_t>(gameState.framesPerStep - 1);
  gameState.framesSinceDot = 0;
  gameState.frightenedCount = 0;
  gameState.scheduleIndex = 0;
  NextModePhase();
  gameState.frameCount = 0;
  gameState.energizerPhase = 0;
  gameState.lifeSoundLeft = 0;
  gameState.ghostPoints = 200;
  // Drops the ticks that passed during the set-up, which would otherwise be played as a burst of
  // frames.
  TickCount = 0;

  do {
    if (TakeTicks(gameState.ticksPerFrame)) FrameWork();
    HandleGameKey();
  } while (gameState.lives > 0 && gameState.dotsLeft > 0);

  if (gameState.soundOn) SilenceAllVoices();
  if (gameState.dotsLeft == 0) PlayLevelEnd();
  CopySourceToTarget();
  HideSprites();
}

}  // namespace

void RunGame(const ScoreKeeper& recordScore) {
  gameState.dotSoundLeft = 0;
  gameState.sirenIndex = 0;
  gameState.score = 0;
  gameState.level = 0;
  gameState.lives = 3;
  bool startTunePending = true;
  do {
    PlayLevel(startTunePending);
  } while (gameState.level != 0 && gameState.lives > 0);
  recordScore();
}
