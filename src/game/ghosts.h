#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The four ghosts.

struct GhostProfile {
  std::string_view name;
  std::string_view nickname;
  uint8_t colour;  // of their texts
  int16_t startX;
  int16_t startY;
  uint16_t startDirection;
  int16_t cornerX;  // the scatter target
  int16_t cornerY;
};

inline constexpr std::array<GhostProfile, 4> GHOST_PROFILES{{
    {"STINKY", "HOUND", 4, 40, 32, 3, 84, 5},
    {"KINKY", "HUNTER", 5, 41, 39, 0, 1, 5},
    {"HINKY", "SCHIZO", 3, 34, 39, 2, 84, 85},
    {"BLAINE", "ELUSIVE", 6, 47, 39, 0, 1, 85},
}};
