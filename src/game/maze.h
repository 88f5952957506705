#pragma once

#include <array>
#include <cstdint>

// The maze's fixed places.

struct EnergizerSpot {
  int16_t x;  // the top-left pixel of the energizer's tile
  int16_t y;
  int16_t column;
  int16_t row;
};

inline constexpr std::array<EnergizerSpot, 4> ENERGIZER_SPOTS{{
    {4, 9, 1, 3},
    {79, 9, 26, 3},
    {79, 69, 26, 23},
    {4, 69, 1, 23},
}};
