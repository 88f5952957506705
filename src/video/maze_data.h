#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// MAP.DAT: the maze of 31 rows of 28 cells, row after row, as a run-length code of tile codes. A byte with its top
// bit set is a run of (byte AND 127) cells of the code in the byte after it, and a run of 0 gives no cell but still
// takes its code; any other byte is one cell of its own code. A run byte without its code ends the data.

inline constexpr int MAZE_COLUMNS = 28;
inline constexpr int MAZE_ROWS = 31;
inline constexpr size_t MAZE_CELLS = MAZE_COLUMNS * MAZE_ROWS;

// The tiles that the title draws beside the maze, in its list of points.
inline constexpr uint8_t DOT_TILE = 32;
inline constexpr uint8_t ENERGIZER_TILE = 33;

// Walks the code from its first byte a run at a time: `take(count, code)` for each run, until it answers false or
// the data ends. Answers how many bytes the walk took.
template <typename Take>
size_t WalkMazeRuns(std::span<const uint8_t> data, Take take) {
  size_t at = 0;
  while (at < data.size()) {
    int count = 1;
    if ((data[at] & 0x80) != 0) {
      count = data[at] & 0x7F;
      if (++at == data.size()) break;
    }
    const uint8_t code = data[at++];
    if (!take(count, code)) break;
  }
  return at;
}

// What the game reads of a MAP.DAT of `data`: its bytes up to the maze's last cell, or one more than there are
// when the maze ends before its last cell.
size_t MazeBytesNeeded(std::span<const uint8_t> data);
// What the title and the game draw of MAPTILES.DAT over the maze of `data`: the tiles up to the highest that a
// cell of the maze (the cells after its last too, which the picture draws over it again) or the title names.
size_t TilesDrawn(std::span<const uint8_t> data);
