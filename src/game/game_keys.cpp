#include "game/game_keys.h"

#include "game/actors.h"
#include "game/game_state.h"
#include "services/keyboard.h"
#include "sound/sound_toggle.h"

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
      // The joystick's calibration during play comes with the joystick.
      break;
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
      gameState.lives = 0;
      break;
    default:
      ToggleSoundOnKey(key);
      break;
  }
}
