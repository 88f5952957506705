/*
 * Works out how much of the map and tile files the maze uses, by walking its runs.
 */
#include "video/maze_data.h"

#include <algorithm>

size_t MazeBytesNeeded(std::span<const uint8_t> data) {
  size_t cells = 0;
  const size_t taken = WalkMazeRuns(data, [&cells](int count, uint8_t) {
    cells += static_cast<size_t>(count);
    return cells < MAZE_CELLS;
  });
  // One more than the size makes the loader's length check fail.
  return cells >= MAZE_CELLS ? taken : data.size() + 1;
}

size_t TilesDrawn(std::span<const uint8_t> data) {
  // Starting from the title's tiles makes the answer at least 34.
  uint8_t highest = std::max(DOT_TILE, ENERGIZER_TILE);
  WalkMazeRuns(data, [&highest](int count, uint8_t code) {
    // A run of 0 draws no cell, so its code does not count.
    if (count > 0) highest = std::max(highest, code);
    return true;
  });
  return size_t{highest} + 1;
}
