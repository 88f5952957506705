#pragma once

#include <cstdint>

// The way an actor faces or goes.
using Direction = uint16_t;

inline constexpr Direction UP = 0;
inline constexpr Direction RIGHT = 1;
inline constexpr Direction DOWN = 2;
inline constexpr Direction LEFT = 3;
inline constexpr Direction NO_DIRECTION = 5;  // only for the joystick's second direction

constexpr Direction Reverse(Direction direction) { return static_cast<Direction>((direction + 2) % 4); }
