#pragma once

#include <array>
#include <cstdint>

#include "game/direction.h"
#include "video/sprites.h"

// What the actors are: the records of the player, the four ghosts and the bonus item, which every rule of the
// game reads. How each of them moves is in a module of its own.

struct Player {
  Sprite* sprite;
  Direction direction;        // of travel
  Direction wantedDirection;  // asked for by the keys or the joystick; kept until another is asked for
  Direction secondDirection;  // the joystick's side direction near a diagonal, else NO_DIRECTION
  uint16_t animStep;          // 0 to 7, the mouth
};

extern Player player;

enum GhostState : uint16_t { GHOST_SCATTER = 0, GHOST_CHASE = 1, GHOST_FRIGHTENED = 2, GHOST_EATEN = 3 };

struct Ghost {
  Sprite* sprite;
  Direction direction;
  uint16_t frameBase;  // 8 times the number: the first of the ghost's own frames
  uint16_t number;
  uint16_t state;
  uint16_t animStep;    // 0 to 7
  int16_t blueLeft;     // frames of frightened time left
  int16_t dotCounter;   // released from the house at 0 or below
  int16_t cornerX;
  int16_t cornerY;
  bool moveToggle;      // inverted every step; frightened and tunnel ghosts move only when it is false
  bool inHouse;         // at the start of its last step the ghost was in the house
};

extern std::array<Ghost, 4> ghosts;

struct BonusItem {
  Sprite* sprite;
  int16_t timer;  // game steps left before the item goes; 0 while it is hidden
};

extern BonusItem bonusItem;
