#pragma once

#include <cstdint>

#include "game/direction.h"
#include "video/sprites.h"

// The player: one pixel a step through the maze, turning at cell centres into the direction last asked for,
// eating what it passes.

struct Player {
  Sprite* sprite;
  Direction direction;        // of travel
  Direction wantedDirection;  // asked for by the keys or the joystick; kept until another is asked for
  Direction secondDirection;  // the joystick's side direction near a diagonal, else NO_DIRECTION
  uint16_t animStep;          // 0 to 7, the mouth
};

extern Player player;

inline constexpr int16_t PLAYER_START_X = 40;
inline constexpr int16_t PLAYER_START_Y = 68;

// The constructor: the player's sprite joins the sprite list, and the player goes to its start.
void CreatePlayer();
void PlayerReset();
void PlayerStep();
// Reads at most one key and acts on it: directions, ESC, the sound toggle.
void HandleGameKey();
