/*
 * Checks the maze grid and what is built on it: the decoding of map bytes into cells, the layout
 * of the game's own map, the neighbours of a cell, the tunnel's wrap and the blinking energizers.
 * The decoding, layout and neighbour tests need only the loaded data and run in AfterStartUp,
 * while the wrap and the blinking work on a level in play and run in PlayLevel. Pixels come from
 * the screen for the tunnel and from the background buffer for the energizers.
 */
#include "game/maze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/player.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "video/data_files.h"
#include "video/picture.h"
#include "video/screen.h"

namespace test {
namespace {

class MazeTest : public GameTest {};

// Two pixels share a byte, the even one in the low half: x = 5 is the high half of byte 2 in its
// row.
uint8_t BackgroundPixel(int x, int y) {
  const uint8_t byte = BackgroundBuffer()[static_cast<size_t>(y * BUFFER_ROW + x / 2)];
  return (x & 1) == 0 ? byte & 0x0F : byte >> 4;
}

// MAP.DAT bytes of our own and the cells they give from the start of the grid.
struct DecodeCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> cells;
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class MazeDecodeTest : public MazeTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(MazeDecodeTest, TheGridKeepsDotsEnergizersAndEmptyCellsAndWallsAllElse) {
  const DecodeCase& c = GetParam();
  ASSERT_EQ(AfterStartUp([&] {
              std::vector<uint8_t> bytes = c.bytes;
              // mapFile.data is a span and owns nothing, so the loaded one has to be put back
              // before `bytes` goes out of scope.
              const std::span<uint8_t> loaded = mapFile.data;
              mapFile.data = bytes;
              // 77 marks the cells the decoder does not write, as after a run that lacks its code.
              MazeGrid.fill(77);
              BuildMazeGrid();
              mapFile.data = loaded;
              EXPECT_EQ(std::vector<uint8_t>(MazeGrid.begin(), MazeGrid.begin() + static_cast<long>(c.cells.size())),
                        c.cells);
            }),
            0);
}

// A byte with the top bit set is a run: its low seven bits are the length and the next byte is the
// code. So 0x83, 32 gives three cells of 32, 0x80, 99 gives none, and the single bytes 7, 16 and 0
// each come out as 0. In the last case seven runs of 127 make 889 cells, enough to fill the grid,
// so the closing run of 32 must leave no trace.
INSTANTIATE_TEST_SUITE_P(
    Streams, MazeDecodeTest,
    ::testing::Values(
        // A run of 0 gives no cell but takes its code; a wall's or the door's picture is a wall to the game.
        DecodeCase{"RunsAndSingleCells",
                   {0x83, 32, 0x80, 99, 33, 40, 7, 16, 0x82, 33, 0x81, 40, 0},
                   {32, 32, 32, 33, 40, 0, 0, 33, 33, 40, 0}},
        DecodeCase{"ARunAtTheEndWithoutItsCode", {33, 0x85}, {33, 77}},
        DecodeCase{"MoreThanTheGridHolds",
                   {0xFF, 40, 0xFF, 40, 0xFF, 40, 0xFF, 40, 0xFF, 40, 0xFF, 40, 0xFF, 40, 0xFF, 32},
                   std::vector<uint8_t>(MAZE_COLUMNS * MAZE_ROWS, 40)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MazeTest, TheGamesMazeHoldsTheDotsAndThePlacesTheRulesNeed) {
  ASSERT_EQ(AfterStartUp([] {
              // A new level puts the same 244 in gameState.dotsLeft; the two have to agree, as the
              // level ends when that count reaches 0.
              EXPECT_EQ(std::count_if(MazeGrid.begin(), MazeGrid.end(),
                                      [](uint8_t cell) { return cell == DOT || cell == ENERGIZER; }),
                        244);
              for (const EnergizerSpot& spot : ENERGIZER_SPOTS) {
                EXPECT_EQ(Cell(spot.column, spot.row), ENERGIZER) << spot.column << "," << spot.row;
              }
              // The door and the house are walls; the player's start and the bonus item's place are open.
              EXPECT_EQ(Cell(13, 12), WALL);
              EXPECT_EQ(Cell(14, 12), WALL);
              EXPECT_EQ(Cell(13, 14), WALL);
              EXPECT_NE(Cell(13, 23), WALL);
              EXPECT_NE(Cell(13, 17), WALL);
              EXPECT_NE(Cell(14, 17), WALL);
              // The border is closed but for the tunnel's two ends.
              for (int row = 0; row < MAZE_ROWS; ++row) {
                const bool tunnel = row == 14;
                EXPECT_EQ(Cell(0, row) != WALL, tunnel) << "row " << row;
                EXPECT_EQ(Cell(MAZE_COLUMNS - 1, row) != WALL, tunnel) << "row " << row;
              }
              for (int column = 0; column < MAZE_COLUMNS; ++column) {
                EXPECT_EQ(Cell(column, 0), WALL);
                EXPECT_EQ(Cell(column, MAZE_ROWS - 1), WALL);
              }
              // The long corridors beside the house, at x = 27 and x = 54.
              for (int row = 8; row <= 20; ++row) {
                EXPECT_NE(Cell(9, row), WALL) << "row " << row;
                EXPECT_NE(Cell(18, row), WALL) << "row " << row;
              }
            }),
            0);
}

TEST_F(MazeTest, ANeighbourIsFoundByItsPlaceInTheGridSoTheEdgesRunOnIntoTheNextRow) {
  ASSERT_EQ(AfterStartUp([] {
              const CellPlace leftEnd{0, 14, 0, 0};
              const CellPlace rightEnd{MAZE_COLUMNS - 1, 14, 0, 0};
              // Left of column 0 in row 14 is the index before it, the last cell of row 13. Both
              // neighbours start as border walls, and emptying those two cells opens the way.
              EXPECT_FALSE(NeighboursOf(leftEnd).left);
              EXPECT_FALSE(NeighboursOf(rightEnd).right);
              Cell(MAZE_COLUMNS - 1, 13) = EMPTY;
              Cell(0, 15) = EMPTY;
              EXPECT_TRUE(NeighboursOf(leftEnd).left) << "the last cell of the row above";
              EXPECT_TRUE(NeighboursOf(rightEnd).right) << "the first cell of the row below";
              EXPECT_TRUE(NeighboursOf(leftEnd).right);
              EXPECT_FALSE(NeighboursOf(leftEnd).up);
              EXPECT_FALSE(NeighboursOf({0, 0, 0, 0}).up) << "above the grid there is only wall";
              EXPECT_FALSE(NeighboursOf({MAZE_COLUMNS - 1, MAZE_ROWS - 1, 0, 0}).down);
            }),
            0);
}

struct WrapCase {
  const char* name;
  int16_t x;
  int16_t y;
  uint16_t direction;
  // Equal to x where no wrap is expected.
  int16_t toX;
};

void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

class MazeTunnelTest : public MazeTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(MazeTunnelTest, TheTunnelWrapsOnlyAtItsEndsGoingOut) {
  const WrapCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              Sprite& sprite = *player.sprite;
              sprite.x = sprite.oldX = c.x;
              sprite.y = sprite.oldY = c.y;
              // Both end squares are painted in colour 15, so that a cleared one shows as 0 and an
              // untouched one does not.
              FillBox(0, 41, 4, 45, 15);
              FillBox(81, 41, 85, 45, 15);
              TunnelWrap(sprite, c.direction);
              EXPECT_EQ(sprite.x, c.toX);
              EXPECT_EQ(sprite.oldX, c.toX);
              EXPECT_EQ(sprite.y, c.y);
              const bool wrapped = c.toX != c.x;
              // OutAtTheLeft goes from 0 to 81 and must clear x = 0 to 4. The start at x = 1 is
              // checked on the right-hand square, which must stay as painted.
              const int left = c.x == 0 ? 0 : 81;
              for (int y = 41; y <= 45; ++y) {
                for (int x = left; x <= left + 4; ++x) {
                  EXPECT_EQ(Pixel(x, y) == 0, wrapped) << "the square left behind is cleared: " << x << "," << y;
                }
              }
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Ends, MazeTunnelTest,
                         ::testing::Values(WrapCase{"OutAtTheLeft", 0, 41, 3, 81}, WrapCase{"OutAtTheRight", 81, 41, 1, 0},
                                           WrapCase{"ComingInAtTheLeft", 0, 41, 1, 0},
                                           WrapCase{"ComingInAtTheRight", 81, 41, 3, 81},
                                           WrapCase{"OnePixelShort", 1, 41, 3, 1},
                                           WrapCase{"OffTheTunnelsRow", 0, 40, 3, 0},
                                           WrapCase{"GoingUp", 0, 41, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MazeTest, TheEnergizersBlinkThreeCyclesOnAndThreeOffUntilEaten) {
  ASSERT_EQ(PlayLevel(1, [] {
              // The middle pixels of energizers 0 and 1; the second has been eaten.
              Cell(26, 3) = EMPTY;
              // The picture of the eaten one goes too: column 26, row 3 has its block at 79,9 (26
              // * 3 + 1 and 3 * 3), with 80,10 in the middle.
              ClearTileBlock(79, 9);
              std::string first, second;
              for (int call = 0; call < 12; ++call) {
                BlinkEnergizers();
                first += BackgroundPixel(5, 10) != 0 ? 'O' : '.';
                second += BackgroundPixel(80, 10) != 0 ? 'O' : '.';
              }
              // The dark part begins at calls 6 and 12, one full cycle of six apart, and the phase
              // is back at 0 after the twelfth.
              EXPECT_EQ(first, "OOOOO...OOO.");
              EXPECT_EQ(second, "............");
              EXPECT_EQ(gameState.energizerPhase, 0);
            }),
            0);
}

}  // namespace
}  // namespace test
