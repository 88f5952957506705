#pragma once

#include <cstdint>

#include "game/actors.h"

// The bonus item: twice a level the level's picture below the ghost house for nine to ten seconds. Hidden, it
// is a blank sprite parked at the top right.

inline constexpr int16_t BONUS_X = 40;
inline constexpr int16_t BONUS_Y = 50;

// The constructor: the item's sprite joins the sprite list, hidden.
void CreateBonusItem();
void BonusHide();
void BonusAppear();
void BonusTick();
