#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datac/source.h"

// MAPTILES.DAT: the 3 by 3 pixel pictures of the maze cells, one 24-byte record per tile code.

namespace datac {

inline constexpr int TILE_PIXELS = 3;
inline constexpr size_t TILE_RECORD = 24;

// The codes that the game itself gives a meaning: it tells dots, energizers and empty cells from walls by them.
inline constexpr uint8_t DOT_TILE = 32;
inline constexpr uint8_t ENERGIZER_TILE = 33;
inline constexpr uint8_t EMPTY_TILE = 40;

// A wall joins its neighbours with arms from its centre, so that the walls of the maze run as lines.
enum Arm : uint8_t { ARM_UP = 1, ARM_RIGHT = 2, ARM_DOWN = 4, ARM_LEFT = 8 };
inline constexpr int ARM_SETS = 16;

// "up right" for the arms of a set, "no arms" for none.
std::string ArmNames(uint8_t arms);

// Which tile code shows which kind of wall cell; the maze compiler picks its codes from it.
struct TileLegend {
  std::optional<uint8_t> door;
  std::array<std::optional<uint8_t>, ARM_SETS> walls;  // by the set of arms
};

struct TilesResult {
  std::string file;  // MAPTILES.DAT: records from code 0 to the highest code of the source
  TileLegend legend;
  std::vector<Problem> problems;
};

// The source is a list of tiles, each a line "tile CODE KIND" and three rows of three pixels (see images.h for
// the colours). KIND is dot, energizer, empty, door, or wall followed by its arms (up, right, down, left, in any
// order; none for a wall inside a thick block, which shows nothing). Codes that the source leaves out are
// transparent.
TilesResult CompileTiles(std::string_view source);

}  // namespace datac
