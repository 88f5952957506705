/*
 * Switches one permanent sprite between a blank frame at a parking place and the level's item at
 * its fixed spot. The timer counts game steps, so BonusTick has to run once in each step. A frame
 * other than the blank one tells BonusTick that an item whose time is up still has to be taken
 * away.
 */
#include "game/bonus_item.h"

#include "game/ghosts.h"
#include "game/level_table.h"
#include "state/game_state.h"
#include "video/data_files.h"
#include "video/picture.h"
#include "video/screen.h"

namespace {

constexpr int16_t PARKED_X = 154;
constexpr int16_t PARKED_Y = 0;
constexpr uint16_t BLANK_FRAME = 95;

}  // namespace

void CreateBonusItem() {
  Sprite& sprite = AddSprite(150, 90, BLANK_FRAME, 5, spritesFile);
  bonusItem.sprite = &sprite;
  sprite.x = PARKED_X;
  sprite.y = PARKED_Y;
  sprite.frame = BLANK_FRAME;
  bonusItem.timer = 0;
}

void BonusHide() {
  Sprite& sprite = *bonusItem.sprite;
  RestoreBlock(static_cast<uint8_t>(sprite.x), static_cast<uint8_t>(sprite.y));
  ShowSpriteBlock(static_cast<uint8_t>(sprite.x), static_cast<uint8_t>(sprite.y));
  sprite.x = PARKED_X;
  sprite.y = PARKED_Y;
  sprite.oldX = PARKED_X;
  sprite.oldY = PARKED_Y;
  sprite.frame = BLANK_FRAME;
  bonusItem.timer = 0;
}

void BonusAppear() {
  Sprite& sprite = *bonusItem.sprite;
  sprite.frame = LevelRowAt(gameState.levelRow).bonusFrame;
  sprite.x = BONUS_X;
  sprite.y = BONUS_Y;
  // The stay of 1080 to 1199 frames is converted to steps: 180 to 199 of them at 6 frames a step.
  bonusItem.timer = static_cast<int16_t>((Random(120) + 1080u) / gameState.framesPerStep);
}

void BonusTick() {
  if (bonusItem.timer > 0) {
    --bonusItem.timer;
  } else if (bonusItem.sprite->frame != BLANK_FRAME) {
    BonusHide();
  }
}
