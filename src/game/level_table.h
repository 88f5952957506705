#pragma once

#include <array>
#include <cstdint>

// The pace, the bonus item and the frightened time of each level; levels above 21 play row 21.

struct LevelRow {
  uint16_t bonusFrame;     // sprite frame of the level's bonus item and of its icon
  uint16_t bonusPoints;    // points for eating it
  uint16_t framesPerStep;  // the fewer, the faster everything moves
  uint16_t blueTime;       // frames the ghosts stay frightened (0: they only reverse)
  uint16_t flashTime;      // a frightened ghost flashes while it has fewer frames left than this
};

inline constexpr uint16_t LAST_LEVEL_ROW = 21;

// Row r of the table is LEVEL_TABLE[r - 1].
inline constexpr std::array<LevelRow, LAST_LEVEL_ROW> LEVEL_TABLE{{
    {56, 100, 6, 1320, 600},  {57, 300, 5, 1200, 600},  {58, 500, 5, 1080, 600},  {58, 500, 5, 960, 600},
    {59, 700, 4, 840, 600},   {59, 700, 4, 1320, 600},  {60, 1000, 4, 840, 600},  {60, 1000, 4, 840, 600},
    {61, 2000, 4, 480, 360},  {61, 2000, 4, 1200, 600}, {62, 3000, 4, 840, 600},  {62, 3000, 4, 480, 360},
    {63, 5000, 4, 480, 360},  {63, 5000, 4, 960, 600},  {63, 5000, 4, 480, 360},  {63, 5000, 4, 480, 360},
    {63, 5000, 4, 0, 0},      {63, 5000, 4, 480, 360},  {63, 5000, 4, 0, 0},      {63, 5000, 4, 0, 0},
    {63, 5000, 5, 0, 0},
}};

inline const LevelRow& LevelRowAt(uint16_t row) { return LEVEL_TABLE[row - 1]; }
