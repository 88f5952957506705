#include "game/status_display.h"

#include "game/game_state.h"
#include "video/data_files.h"
#include "video/screen.h"

namespace {

constexpr uint8_t LIFE_FRAME = 76;  // the player facing left

}  // namespace

void DrawLives() {
  uint8_t x = 2;
  for (int spare = 1; spare < gameState.lives; ++spare) {
    PutSpriteImage(x, 94, spritesFile.data, LIFE_FRAME);
    x = static_cast<uint8_t>(x + 6);
  }
  FillBox(x, 94, 26, 99, 0);
}
