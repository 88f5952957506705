#pragma once

#include <cstdint>

#include "video/sprites.h"

// The bonus item: twice a level the level's picture below the ghost house for nine to ten seconds. Hidden, it
// is a blank sprite parked at the top right.

struct BonusItem {
  Sprite* sprite;
  int16_t timer;  // game steps left before the item goes; 0 while it is hidden
};

extern BonusItem bonusItem;

inline constexpr int16_t BONUS_X = 40;
inline constexpr int16_t BONUS_Y = 50;

// The constructor: the item's sprite joins the sprite list, hidden.
void CreateBonusItem();
void BonusHide();
void BonusAppear();
void BonusTick();
