/*
 * Turns at most one waiting key into a change of shared state and returns at once when there is
 * none, so the game loop can poll it freely. Steering keys only record a wish in
 * player.wantedDirection; the actor's own step has to act on it. The calibration screen is reached
 * through a function pointer that starts as null and is set from outside.
 */
#include "game/game_keys.h"

#include "game/actors.h"
#include "pc/program_load.h"
#include "services/keyboard.h"
#include "services/timer.h"
#include "sound/sound_backend.h"
#include "sound/sound_toggle.h"
#include "state/game_state.h"
#include "video/screen.h"
#include "video/sprites.h"

namespace {

JoystickCalibration calibrateJoystick = nullptr;
const pc::ProgramVariables variables{calibrateJoystick};

// The calibration screen over the maze area; play resumes after it without catching up the frames it took.
void CalibrateAgain() {
  if (gameState.soundOn) SilenceAllVoices();
  FillBox(0, 0, 84, 92, 1);
  gameState.joystickOn = calibrateJoystick(43);
  ShowMazeArea();
  UpdateSprites();
  TickCount = 0;
}

}  // namespace

void SetJoystickCalibration(JoystickCalibration calibration) { calibrateJoystick = calibration; }

void HandleGameKey() {
  if (!KeyWaiting()) return;
  const uint8_t key = ReadKeyRaw();
  switch (key) {
    case 'w':
    case 'W':
    case '8':
      player.wantedDirection = UP;
      break;
    case 'd':
    case 'D':
    case '6':
      player.wantedDirection = RIGHT;
      break;
    case 's':
    case 'S':
    case '2':
      player.wantedDirection = DOWN;
      break;
    case 'a':
    case 'A':
    case '4':
      player.wantedDirection = LEFT;
      break;
    case 'j':
    case 'J':
      if (gameState.joystickPresent && calibrateJoystick != nullptr) CalibrateAgain();
      break;
    // A zero byte announces an extended key, whose scan code follows as a second read: 72, 77, 80
    // and 75 are the arrow keys.
    case 0:
      switch (ReadKeyRaw()) {
        case 72:
          player.wantedDirection = UP;
          break;
        case 77:
          player.wantedDirection = RIGHT;
          break;
        case 80:
          player.wantedDirection = DOWN;
          break;
        case 75:
          player.wantedDirection = LEFT;
          break;
        default:
          break;
      }
      break;
    case ESC:
      // Ends the game without a death sequence: the level loop and the game loop both stop at zero
      // lives.
      gameState.lives = 0;
      break;
    default:
      ToggleSoundOnKey(key);
      break;
  }
}
