#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datac/source.h"
#include "datac/tiles.h"

// MAP.DAT: the maze, a run-length coded list of the tile codes of its 28 by 31 cells, row after row.

namespace datac {

inline constexpr int MAZE_COLUMNS = 28;
inline constexpr int MAZE_ROWS = 31;
inline constexpr int MAZE_CELLS = MAZE_COLUMNS * MAZE_ROWS;
inline constexpr int MAZE_DOTS = 244;  // dots and energizers: the game ends a level after that many

// The characters of the maze source, one per cell.
inline constexpr char WALL = '#';
inline constexpr char DOT = '.';
inline constexpr char ENERGIZER = 'o';
inline constexpr char EMPTY = '_';  // open, with nothing to eat
inline constexpr char DOOR = '=';   // of the ghost house: closed to everyone but the ghosts

// The arms of every cell of a picture of cells in the characters above, row after row (0 for all but walls). A
// wall joins a neighbouring wall or door where the two border open ground, so that a thick block of walls shows
// as its outline and a thin one as a line.
std::vector<uint8_t> WallArms(std::span<const std::string_view> rows);

// Runs of three or more cells become a byte with the top bit set holding the count, then the code.
std::string EncodeMap(std::span<const uint8_t> codes);
// The tile codes of the cells, read as the game reads the file; a count of 0 gives no cell but uses up its code.
std::vector<uint8_t> DecodeMap(std::string_view file);

struct MazeResult {
  std::string file;  // MAP.DAT
  std::vector<Problem> problems;
};

// The source is 31 lines of 28 cells. The compiler checks what the game's rules take for granted: the places
// that the actors start from and go to, 244 dots and energizers, a closed border with the tunnel through it, no
// dead end, every open cell within reach, and left-right symmetry. Each wall cell gets the tile of the legend
// that has its arms.
MazeResult CompileMaze(std::string_view source, const TileLegend& legend);

}  // namespace datac
