#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/actors.h"
#include "game/direction.h"

// The four ghosts: each leaves the house in its turn, scatters to its corner or chases the player by a rule of
// its own, flees when frightened and goes home as a pair of eyes when eaten.

struct GhostProfile {
  std::string_view name;
  std::string_view nickname;
  uint8_t colour;  // of their texts
  int16_t startX;
  int16_t startY;
  Direction startDirection;
  int16_t cornerX;  // the scatter target
  int16_t cornerY;
};

inline constexpr std::array<GhostProfile, 4> GHOST_PROFILES{{
    {"STINKY", "HOUND", 4, 40, 32, 3, 84, 5},
    {"KINKY", "HUNTER", 5, 41, 39, 0, 1, 5},
    {"HINKY", "SCHIZO", 3, 34, 39, 2, 84, 85},
    {"BLAINE", "ELUSIVE", 6, 47, 39, 0, 1, 85},
}};

// The scatter and chase periods of a level: (mode, duration in units of 2 frames).
struct ModePeriod {
  uint16_t mode;
  uint16_t duration;
};
using ModeSchedule = std::array<ModePeriod, 8>;
inline constexpr std::array<ModeSchedule, 3> MODE_SCHEDULES{{
    {{{0, 420}, {1, 1200}, {0, 420}, {1, 1200}, {0, 300}, {1, 1200}, {0, 300}, {1, 0}}},
    {{{0, 420}, {1, 1200}, {0, 420}, {1, 1200}, {0, 300}, {1, 65535}, {0, 1}, {1, 0}}},
    {{{0, 300}, {1, 1200}, {0, 300}, {1, 1200}, {0, 300}, {1, 65535}, {0, 1}, {1, 0}}},
}};

// Between the house and the corridor above it, on the way out: the door behind it is shut to it.
bool LeavingByTheDoor(const Ghost& ghost);

// The constructor: the ghost's sprite joins the sprite list and the ghost goes to its start.
void CreateGhost(Ghost& ghost, uint16_t number);
void GhostReset(Ghost& ghost);
void GhostStep(Ghost& ghost);
// Loads the next period of the mode schedule.
void NextModePhase();

// The program's one pseudo-random generator: 0 to n - 1, the same sequence in every run.
uint16_t Random(uint16_t n);
// Puts the generator where the next draw follows from `seed`, as a test wants it; the program never does.
void SetRandomSeed(uint32_t seed);
