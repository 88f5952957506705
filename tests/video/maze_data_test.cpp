/*
 * Checks two measures of run-length coded maze bytes against small tables: how many bytes the
 * maze's 868 cells take up, and how many tiles the codes call for. Both tables share a prefix that
 * stops 106 cells short of the end.
 */
#include "video/maze_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace test {
namespace {

// Six runs of 127 cells: 762 of the 868.
std::vector<uint8_t> Runs762() {
  std::vector<uint8_t> bytes;
  // 0xFF is the run bit 0x80 plus a count of 127; 40 is the code repeated.
  for (int run = 0; run < 6; ++run) bytes.insert(bytes.end(), {0xFF, 40});
  return bytes;
}

std::vector<uint8_t> With(std::vector<uint8_t> bytes, std::initializer_list<uint8_t> more) {
  bytes.insert(bytes.end(), more);
  return bytes;
}

TEST(MazeData, WhatTheGameReadsOfTheMazeEndsAtItsLastCell) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // One more than the size when the bytes run out too early.
    size_t needed;
  };
  // 0xEA runs for 106 cells, and 762 + 106 = 868; 0xE9 runs for 105, leaving one cell to come.
  for (const Case& c : std::vector<Case>{
           {"the last run ends the maze", With(Runs762(), {0xEA, 32}), 14},
           {"what comes after the maze is not read", With(Runs762(), {0xEA, 32, 0x85, 33, 7}), 14},
           {"single cells", With(Runs762(), {0xE9, 32, 40}), 15},
           {"a run of 0 gives no cell", With(Runs762(), {0xE9, 32, 0x80, 40}), 17},
           {"a cell short", With(Runs762(), {0xE9, 32}), 15},
           {"a run without its code", With(Runs762(), {0xEA}), 14},
           {"empty", {}, 1},
       }) {
    EXPECT_EQ(MazeBytesNeeded(c.bytes), c.needed) << c.name;
  }
}

TEST(MazeData, TheTilesDrawnGoUpToTheHighestCodeOfACellOrTheTitlesEnergizer) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // The highest code plus one, since codes count from 0, and never below 34.
    size_t tiles;
  };
  for (const Case& c : std::vector<Case>{
           {"the title's dot and energizer", {}, 34},
           {"a run", {0x85, 40, 7}, 41},
           {"a single cell", {127, 40}, 128},
           {"a run of 0 draws nothing", {0x80, 99, 40}, 41},
           {"cells past the maze are drawn too", With(Runs762(), {0xFF, 40, 50}), 51},
       }) {
    EXPECT_EQ(TilesDrawn(c.bytes), c.tiles) << c.name;
  }
}

}  // namespace
}  // namespace test
