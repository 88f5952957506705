/*
 * Sets single dots in one of two otherwise equal rasters and checks the boxes that ChangedAreas
 * gives for them, as x, y, width and height. The boxes are compared as lists, so their order
 * counts too. The last tests narrow the lines compared and change the size of the raster.
 */
#include "host/changed_areas.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace host {
namespace {

pc::Raster Blank(int width, int height) {
  return {uint16_t(width), uint16_t(height), std::vector<uint32_t>(size_t(width) * size_t(height), 0x0000AA)};
}

TEST(ChangedAreas, ChangedDotsAreFoundInTilesJoinedIntoFewAreas) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> dots;
    std::vector<Box> areas;
  };
  // A tile is 8 dots wide and 4 lines high: dot 20, 5 lies in column 20 / 8 = 2 and row 5 / 4 = 1,
  // which gives the box at 16, 4. Rows of tiles join downwards where they start and end alike.
  for (const Case& c : std::vector<Case>{
           {"nothing changed", {}, {}},
           {"one dot", {{20, 5}}, {{16, 4, 8, 4}}},
           {"two dots of one tile", {{16, 4}, {23, 7}}, {{16, 4, 8, 4}}},
           {"tiles side by side", {{7, 3}, {8, 3}, {20, 3}}, {{0, 0, 24, 4}}},
           {"apart in one row of tiles", {{1, 1}, {100, 1}}, {{0, 0, 8, 4}, {96, 0, 8, 4}}},
           {"a column down three rows of tiles", {{70, 2}, {66, 5}, {71, 11}}, {{64, 0, 8, 12}}},
           {"rows of tiles of another width stay apart", {{70, 2}, {75, 6}, {70, 6}}, {{64, 0, 8, 4}, {64, 4, 16, 4}}},
           {"a gap of a row of tiles", {{5, 1}, {5, 9}}, {{0, 0, 8, 4}, {0, 8, 8, 4}}},
           {"the last tile", {{639, 199}}, {{632, 196, 8, 4}}},
       }) {
    SCOPED_TRACE(c.what);
    const pc::Raster before = Blank(640, 200);
    pc::Raster after = before;
    for (const auto& [x, y] : c.dots) after.pixels[size_t(y) * 640 + size_t(x)] = 0xFFFF55;
    EXPECT_EQ(ChangedAreas(before, after), c.areas);
  }
}

TEST(ChangedAreas, TheEdgesOfARasterThatIsNoMultipleOfTheTileAreCut) {
  const pc::Raster before = Blank(100, 50);
  pc::Raster after = before;
  after.pixels.back() = 0xFFFFFF;
  // 12 tiles of 8 cover 96 of the 100 columns and 12 of 4 cover 48 of the 50 lines, so 4 by 2 is
  // left for the corner.
  EXPECT_EQ(ChangedAreas(before, after), (std::vector<Box>{{96, 48, 4, 2}}));
}

// Only the lines asked for are compared, in tiles from the first of them down to the last.
TEST(ChangedAreas, OnlyTheLinesGivenAreCompared) {
  const pc::Raster before = Blank(640, 200);
  pc::Raster after = before;
  for (const auto& [x, y] : {std::pair{20, 5}, std::pair{20, 9}, std::pair{300, 12}, std::pair{300, 199}}) {
    after.pixels[size_t(y) * 640 + size_t(x)] = 0xFFFF55;
  }
  EXPECT_EQ(ChangedAreas(before, after, {6, 10}), (std::vector<Box>{{16, 6, 8, 4}}));
  EXPECT_EQ(ChangedAreas(before, after, {10, 13}), (std::vector<Box>{{296, 10, 8, 3}}));
  EXPECT_EQ(ChangedAreas(before, after, {13, 199}), std::vector<Box>{});
  EXPECT_EQ(ChangedAreas(before, after, {198, pc::kEveryLine.end}), (std::vector<Box>{{296, 198, 8, 2}}));
}

TEST(ChangedAreas, ARasterOfAnotherSizeIsChangedWhole) {
  EXPECT_EQ(ChangedAreas(pc::Raster{}, Blank(640, 400)), (std::vector<Box>{{0, 0, 640, 400}}));
  EXPECT_EQ(ChangedAreas(Blank(640, 200), Blank(720, 400)), (std::vector<Box>{{0, 0, 720, 400}}));
  // The box has the second raster's size, so an empty one leaves nothing to give.
  EXPECT_EQ(ChangedAreas(Blank(640, 200), pc::Raster{}), std::vector<Box>{});
}

}  // namespace
}  // namespace host
