/*
 * Checks the maze compiler from single bytes up to the built map. The first tests pin down the run
 * coding of map cells and the way walls join. CompileMaze then gets the real maze.txt, whole or
 * with a few cells altered by Edited, along with the legend compiled from tiles.txt, and has to
 * report what is wrong by source line. The GameMaze tests go the other way: they decode the built
 * MAP.DAT and hold it against the game's own tables of energizers and ghosts, so the data files
 * must be built before they run.
 */
#include "datac/maze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "datac/tiles.h"
#include "game/ghosts.h"
#include "game/maze.h"
#include "tools/datac_printers.h"

namespace test {
namespace {

using datac::Problem;
using Problems = std::vector<Problem>;

// Binary mode keeps MAP.DAT's bytes as they are stored on a platform where text mode would convert
// some of them. A file that cannot be opened gives an empty string, without an exception.
std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
std::string Asset(const char* name) { return Read(std::filesystem::path(ZUBA_ASSETS) / name); }

TEST(EncodeMap, CodesRunsOfThreeOrMoreAndCodesPastTheSingleByteRange) {
  // Four 7s become 0x84 0x07, the count with the top bit set and then the code. The two 33s stay
  // single, as a run would take two bytes as well. 200 needs a run of one, 0x81 0xC8, because a
  // lone byte of 128 or more reads as a count.
  const std::vector<uint8_t> codes{7, 7, 7, 7, 32, 33, 33, 200};
  EXPECT_EQ(datac::EncodeMap(codes), std::string("\x84\x07\x20\x21\x21\x81\xC8", 7));
  // 130 cells split into 127 (0xFF) and 3 (0x83), each count followed by code 40 (0x28).
  const std::vector<uint8_t> long_run(130, 40);
  EXPECT_EQ(datac::EncodeMap(long_run), std::string("\xFF\x28\x83\x28", 4)) << "a run holds at most 127 cells";
}

TEST(DecodeMap, ReadsRunsAndSingleCellsAsTheGameDoes) {
  // A count of 0 gives no cell but uses up its code; a run byte at the very end has no code to give.
  EXPECT_EQ(datac::DecodeMap(std::string("\x80\x05\x20\x82\x28\x0A\x85", 7)), (std::vector<uint8_t>{32, 40, 40, 10}));
}

// Two neighbouring walls join if open ground lies along at least one side of the link. The walls
// at column 2 of rows 1 and 2 have walls on both sides, so neither gets an arm towards the other,
// while those at column 1 join up and down along the open column 0. The door draws walls beside it
// towards itself but has no arms of its own.
TEST(WallArms, JoinWallsAlongOpenGroundSoThickBlocksShowTheirOutline) {
  constexpr std::array<std::string_view, 4> ROWS{"......", ".###..", ".###=#", "......"};
  using datac::ARM_DOWN, datac::ARM_LEFT, datac::ARM_RIGHT, datac::ARM_UP;
  // clang-format off
  const std::vector<uint8_t> expected{
      0, 0,                    0,                    0,                             0, 0,
      0, ARM_RIGHT | ARM_DOWN, ARM_LEFT | ARM_RIGHT, ARM_LEFT | ARM_DOWN,           0, 0,
      0, ARM_UP | ARM_RIGHT,   ARM_LEFT | ARM_RIGHT, ARM_UP | ARM_LEFT | ARM_RIGHT, 0, ARM_LEFT,  // joined to the door
      0, 0,                    0,                    0,                             0, 0,
  };
  // clang-format on
  EXPECT_EQ(datac::WallArms(ROWS), expected);
}

constexpr int MAZE_FIRST_LINE = 3;  // maze.txt begins with two lines of comment

// The game's maze with a cell, and unless `mirrored` is false the cell across the middle too, changed.
struct Edit {
  // Counted from 0 and not checked, so an edit must name a cell inside the maze.
  int column;
  int row;
  char cell;
  bool mirrored = true;
};

std::string Edited(std::vector<Edit> edits) {
  std::string maze = Asset("maze.txt");
  // Skips 2 + row line ends to reach the row, then returns a reference into the string, so that
  // assigning to it changes the maze in place. Each edit swaps one character for another, which
  // leaves the line starts where they were for the next edit.
  const auto at = [&](int column, int row) -> char& {
    size_t start = 0;
    for (int line = 1; line < MAZE_FIRST_LINE + row; ++line) start = maze.find('\n', start) + 1;
    return maze[start + static_cast<size_t>(column)];
  };
  for (const Edit& edit : edits) {
    at(edit.column, edit.row) = edit.cell;
    // With 28 columns, an edit at column 1 also changes column 26. Without this nearly any edit
    // would break the symmetry rule on top of the one under test.
    if (edit.mirrored) at(datac::MAZE_COLUMNS - 1 - edit.column, edit.row) = edit.cell;
  }
  return maze;
}

datac::TileLegend Legend() { return datac::CompileTiles(Asset("tiles.txt")).legend; }

TEST(CompileMaze, ReportsMazesThatBreakTheGamesRules) {
  struct Case {
    const char* what;
    std::vector<Edit> edits;
    Problems expected;  // among the problems
  };
  const auto line = [](int row) { return static_cast<size_t>(MAZE_FIRST_LINE + row); };
  const Case CASES[] = {
      {"an energizer moved",
       {{1, 3, '.'}, {1, 1, 'o'}},
       {{line(3), "row 3, column 1: an energizer's place must be 'o'"},
        {line(1), "row 1, column 26: an energizer where the game does not blink one"}}},
      {"two dots fewer", {{1, 1, '_'}}, {{0, "242 dots and energizers where the game counts 244"}}},
      {"a hole in the border", {{0, 1, '_'}}, {{line(1), "row 1, column 0: a hole in the border"}}},
      {"the tunnel closed",
       {{2, 14, '#'}},
       {{line(14), "row 14, column 2: the tunnel must be open"}, {line(14), "row 14, column 1: a dead end"}}},
      {"the ghost house open",
       {{13, 14, '_'}},
       {{line(14), "row 14, column 13: inside the ghost house must be closed"},
        {line(14), "row 14, column 14: out of reach from the player's start"}}},
      {"no door", {{13, 12, '#'}}, {{line(12), "row 12, column 13: the house door must be '='"}}},
      {"the way in closed",
       {{13, 11, '#'}},
       {{line(11), "row 11, column 13: the way in to the ghost house must be open"},
        {line(11), "row 11, column 14: ghost 0's start must be open"}}},
      {"the player's start closed",
       {{13, 23, '#'}},
       {{line(23), "row 23, column 14: the player's start must be open"}}},
      {"the bonus item's place closed",
       {{13, 17, '#'}},
       {{line(17), "row 17, column 13: the bonus item's place must be open"}}},
      {"a corridor beside the house closed",
       {{9, 15, '#'}},
       {{line(15), "row 15, column 18: the corridor beside the ghost house must be open"}}},
      {"one side changed", {{1, 1, '_', false}}, {{line(1), "row 1, column 1: not the mirror of column 26"}}},
      {"an energizer walled in",
       {{1, 2, '#'}, {1, 4, '#'}},
       {{line(3), "row 3, column 1: a dead end"}, {line(3), "row 3, column 1: out of reach from the player's start"}}},
  };
  const datac::TileLegend legend = Legend();
  for (const Case& c : CASES) {
    // One edit can break several rules at once, so each expected problem is looked for in the list
    // and further ones are allowed. A case may name the mirrored cell: closing column 9 is
    // expected as a report on column 18.
    const Problems problems = datac::CompileMaze(Edited(c.edits), legend).problems;
    for (const Problem& expected : c.expected) {
      EXPECT_NE(std::ranges::find(problems, expected), problems.end())
          << c.what << ": " << testing::PrintToString(expected) << " among " << testing::PrintToString(problems);
    }
  }
}

TEST(CompileMaze, ReportsSourcesThatAreNoMazeAndTilesThatDoNotShowIt) {
  const datac::TileLegend legend = Legend();
  const std::string maze = Asset("maze.txt");
  // Searching back from the last character but one passes over the file's final line end and finds
  // the one before the last row, so exactly that row is cut off.
  EXPECT_EQ(datac::CompileMaze(maze.substr(0, maze.rfind('\n', maze.size() - 2) + 1), legend).problems,
            (Problems{{0, "30 rows where the maze has 31"}}));
  // The whole list is compared here. The 'x' also upsets the symmetry, yet the unknown cell is the
  // single problem: the rules of the maze are not reported on a source that cannot be read as one.
  EXPECT_EQ(datac::CompileMaze(Edited({{5, 5, 'x', false}}), legend).problems,
            (Problems{{8, "column 5: 'x' is no cell (# wall, . dot, o energizer, _ empty, = door)"}}));

  // The legend is copied and two of its tiles removed, while the maze stays intact. A missing tile
  // is reported once, at the first cell that needs it: the door fills columns 13 and 14 of row 12,
  // but column 13 alone is named.
  datac::TileLegend noStraightWall = legend;
  noStraightWall.walls[datac::ARM_LEFT | datac::ARM_RIGHT].reset();
  noStraightWall.door.reset();
  EXPECT_EQ(datac::CompileMaze(maze, noStraightWall).problems,
            (Problems{{3, "row 0, column 1: the tiles have no wall with right left"},
                      {15, "row 12, column 13: the tiles have no door"}}));
}

// The maze as the game gets it: MAP.DAT decoded cell by cell, each cell a wall (0) unless it is a dot, an energizer
// or an empty open cell.
class GameMaze : public testing::Test {
 protected:
  static constexpr int COLUMNS = datac::MAZE_COLUMNS;
  static constexpr int ROWS = datac::MAZE_ROWS;

  void SetUp() override {
    codes = datac::DecodeMap(Read(std::filesystem::path(ZUBA_DATA) / "MAP.DAT"));
    for (const uint8_t code : codes) {
      // The door turns into 0 along with the walls, so it counts as closed to the player and to
      // the search for reachable cells. The codes are kept beside the grid for the tests that need
      // the door's own tile.
      grid.push_back(code == datac::DOT_TILE || code == datac::ENERGIZER_TILE || code == datac::EMPTY_TILE ? code : 0);
    }
  }
  // Does no range check; Ways tests column and row before it asks.
  uint8_t At(int column, int row) const { return grid[static_cast<size_t>(row * COLUMNS + column)]; }
  bool Open(int column, int row) const { return At(column, row) != 0; }
  // The game's neighbours: one byte left or right, 28 up or down; the tunnel leads from edge to edge.
  std::vector<std::pair<int, int>> Ways(int column, int row) const {
    std::vector<std::pair<int, int>> ways;
    for (const auto& [dc, dr] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
      int c = column + dc;
      const int r = row + dr;
      // Adding COLUMNS first keeps the remainder from going negative: column -1 becomes 27, and 28
      // becomes 0. In other rows such a column is dropped by the next test.
      if (row == 14 && (c < 0 || c >= COLUMNS)) c = (c + COLUMNS) % COLUMNS;
      if (c >= 0 && c < COLUMNS && r >= 0 && r < ROWS && Open(c, r)) ways.emplace_back(c, r);
    }
    return ways;
  }

  std::vector<uint8_t> codes;
  std::vector<uint8_t> grid;
};

TEST_F(GameMaze, HasItsCellsDotsAndFixedPlaces) {
  // 28 columns by 31 rows. It has to stop the test on failure, since the lookups below index by
  // that size.
  ASSERT_EQ(codes.size(), 868u);
  EXPECT_EQ(std::ranges::count(grid, datac::DOT_TILE) + std::ranges::count(grid, datac::ENERGIZER_TILE), 244);
  EXPECT_EQ(std::ranges::count(grid, datac::ENERGIZER_TILE), 4);
  for (const EnergizerSpot& spot : ENERGIZER_SPOTS) {
    EXPECT_EQ(At(spot.column, spot.row), datac::ENERGIZER_TILE) << spot.column << "," << spot.row;
    // A cell is 3 pixels each way and the maze starts at x 1, so column 1, row 3 lies at x 4, y 9.
    EXPECT_EQ(spot.x, 1 + 3 * spot.column);
    EXPECT_EQ(spot.y, 3 * spot.row);
  }
  // The tunnel is open at both ends; by the flat index the cells beyond them are the ends of the rows above and below.
  EXPECT_TRUE(Open(0, 14));
  // Row 14 starts at index 392. One byte to the left, 391, is column 27 of row 13, and one past
  // its end, 420, is column 0 of row 15.
  EXPECT_TRUE(Open(27, 14));
  EXPECT_FALSE(Open(27, 13));
  EXPECT_FALSE(Open(0, 15));
  // Places the actors go to: (x + 1) div 3, (y + 1) div 3, and at x = 40 the column to the right as well.
  for (const auto& [x, y] : {std::pair{40, 68}, {40, 50}, {40, 32}}) {
    EXPECT_TRUE(Open((x + 1) / 3, (y + 1) / 3) && Open((x + 1) / 3 + 1, (y + 1) / 3)) << x << "," << y;
  }
  EXPECT_EQ(GHOST_PROFILES[0].startX, 40);
  EXPECT_EQ(GHOST_PROFILES[0].startY, 32);
  const datac::TileLegend legend = datac::CompileTiles(Asset("tiles.txt")).legend;
  ASSERT_TRUE(legend.door);
  EXPECT_EQ(codes[12 * COLUMNS + 13], *legend.door);
  EXPECT_EQ(codes[12 * COLUMNS + 14], *legend.door);
  // Everywhere a ghost follows the house rules is closed, its three starts in the house among it.
  for (int x = 33; x <= 52; ++x) {
    for (int y = 38; y <= 44; ++y) EXPECT_FALSE(Open((x + 1) / 3, (y + 1) / 3)) << x << "," << y;
  }
  // Ghost 0 is left out because it starts above the house, at y 32.
  for (size_t ghost = 1; ghost < GHOST_PROFILES.size(); ++ghost) {
    EXPECT_GE(GHOST_PROFILES[ghost].startX, 33);
    EXPECT_LE(GHOST_PROFILES[ghost].startX, 52);
    EXPECT_GE(GHOST_PROFILES[ghost].startY, 38);
    EXPECT_LE(GHOST_PROFILES[ghost].startY, 44);
  }
  for (const int column : {27 / 3, 54 / 3}) {
    for (int row = 11; row <= 17; ++row) EXPECT_TRUE(Open(column, row)) << "beside the house: " << column << "," << row;
  }
  for (int column = 0; column < COLUMNS; ++column) {
    EXPECT_FALSE(Open(column, 0) || Open(column, ROWS - 1)) << column;
  }
  for (int row = 0; row < ROWS; ++row) {
    if (row != 14) {
      EXPECT_FALSE(Open(0, row) || Open(COLUMNS - 1, row)) << row;
    }
  }
}

TEST_F(GameMaze, IsSymmetricWithoutDeadEndsAndAllWithinReach) {
  ASSERT_EQ(grid.size(), 868u);
  std::vector<bool> reached(grid.size(), false);
  // A stack of cells still to be expanded, beginning at the player's start. Cells are marked when
  // pushed, so none is pushed twice and the search ends even though the corridors form loops.
  std::vector<std::pair<int, int>> todo{{13, 23}};
  reached[23 * COLUMNS + 13] = true;
  while (!todo.empty()) {
    // A copy, not a reference, because pop_back destroys the element.
    const auto [column, row] = todo.back();
    todo.pop_back();
    for (const auto& [c, r] : Ways(column, row)) {
      const size_t index = static_cast<size_t>(r * COLUMNS + c);
      if (!reached[index]) {
        reached[index] = true;
        todo.emplace_back(c, r);
      }
    }
  }
  for (int row = 0; row < ROWS; ++row) {
    for (int column = 0; column < COLUMNS; ++column) {
      // Compares the grid rather than the codes: a corner and its mirror image have different
      // arms, but both are 0 here.
      EXPECT_EQ(At(column, row), At(COLUMNS - 1 - column, row)) << column << "," << row;
      if (!Open(column, row)) continue;
      // The tunnel ends pass because Ways counts the opposite edge as a neighbour.
      EXPECT_GE(Ways(column, row).size(), 2u) << "a dead end at " << column << "," << row;
      EXPECT_TRUE(reached[static_cast<size_t>(row * COLUMNS + column)]) << column << "," << row;
    }
  }
}

}  // namespace
}  // namespace test
