#pragma once

#include <cstdint>

#include "game/actors.h"

// The player: one pixel a step through the maze, turning at cell centres into the direction last asked for,
// eating what it passes.

inline constexpr int16_t PLAYER_START_X = 40;
inline constexpr int16_t PLAYER_START_Y = 68;

// The constructor: the player's sprite joins the sprite list, and the player goes to its start.
void CreatePlayer();
void PlayerReset();
void PlayerStep();
// The wanted direction from the joystick's deflections (joyX, joyY), the larger one winning, vertical when they
// are equal; near a diagonal the smaller one becomes the second direction.
void MapJoystick();
