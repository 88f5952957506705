/*
 * Checks the tile compiler, which packs 3 by 3 pictures written as letters into 24-byte records
 * and fills a legend of the codes that draw the walls and the door. A record sits at its code
 * times 24 and holds two forms of 12 bytes, for odd and for even x. Each form is 3 rows of 2 byte
 * columns, and each column is a colour byte followed by a mask byte whose set bits keep what lies
 * below. Most sources here include GAME_TILES, because leaving out one of its three tiles is a
 * problem of its own.
 */
#include "datac/tiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/datac_printers.h"

namespace test {
namespace {

using datac::Problem;
using Problems = std::vector<Problem>;

// The three tiles that the game finds by their codes.
const std::string GAME_TILES =
    "tile 32 dot\n...\n.w.\n...\ntile 33 energizer\n.W.\nWWW\n.W.\ntile 40 empty\n...\n...\n...\n";

// Takes ints so that values above 0x7F can stand in the braces without a narrowing error, and
// builds the string byte by byte so that zeros do not end it.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (const int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(CompileTiles, PacksBothFormsWithMasksAndLeavesOtherCodesTransparent) {
  const datac::TilesResult result = datac::CompileTiles("; a comment\ntile 1 wall up\nB.b\n.B.\nm.M\n\n" + GAME_TILES);
  ASSERT_EQ(result.problems, Problems{});
  // The highest code in the source is 40, so the file holds the records 0 to 40.
  ASSERT_EQ(result.file.size(), 41u * 24);
  // At an odd x a tile starts one pixel early, at an even x it ends one pixel late: that pixel is transparent.
  EXPECT_EQ(result.file.substr(24, 12),
            Bytes({0x90, 0x0F, 0x10, 0x0F, 0x00, 0xFF, 0x09, 0xF0, 0x50, 0x0F, 0xD0, 0x0F}));
  // In the even form the left pixel of a byte is its low nibble. Row "B.b" gives 0x09 with mask
  // 0xF0 for B (9) and the dot beside it, then 0x01 with mask 0xF0 for b (1) and the spare pixel.
  EXPECT_EQ(result.file.substr(36, 12),
            Bytes({0x09, 0xF0, 0x01, 0xF0, 0x90, 0x0F, 0x00, 0xFF, 0x05, 0xF0, 0x0D, 0xF0}));
  const std::string clear = Bytes({0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF});
  EXPECT_EQ(result.file.substr(0, 24), clear + clear) << "code 0 is not in the source";
  // Code 40 is in the source, as a picture of dots only, and packs to the same bytes as a code
  // that is not listed.
  EXPECT_EQ(result.file.substr(40 * 24, 24), clear + clear);
  // The dot, in its even form: light grey in the middle, opaque.
  EXPECT_EQ(result.file.substr(32 * 24 + 16, 4), Bytes({0x70, 0x0F, 0x00, 0xFF}));
  EXPECT_EQ(result.legend.walls[datac::ARM_UP], 1);
  EXPECT_FALSE(result.legend.door);
}

TEST(CompileTiles, TellsTheMazeWhichCodeIsWhichWall) {
  // The legend is indexed by the arms OR-ed together, so their order in the source does not
  // matter, and "none" is index 0.
  const datac::TilesResult result = datac::CompileTiles(
      "tile 0 wall none\n...\n...\n...\ntile 7 wall left up right\n.b.\nbbb\n...\ntile 9 door\n...\nRRR\n...\n" +
      GAME_TILES);
  ASSERT_EQ(result.problems, Problems{});
  EXPECT_EQ(result.legend.walls[0], 0);
  EXPECT_EQ(result.legend.walls[datac::ARM_UP | datac::ARM_LEFT | datac::ARM_RIGHT], 7);
  EXPECT_FALSE(result.legend.walls[datac::ARM_UP]);
  EXPECT_EQ(result.legend.door, 9);
}

TEST(CompileTiles, ReportsSourcesThatWouldNotDrawTheMaze) {
  struct Case {
    const char* what;
    std::string source;
    Problems problems;
  };
  const Case CASES[] = {
      {"no energizer", "tile 32 dot\n...\n.w.\n...\ntile 40 empty\n...\n...\n...\n", {{0, "no energizer tile"}}},
      {"the dot at another code",
       "tile 31 dot\n...\n.w.\n...\n" + GAME_TILES.substr(GAME_TILES.find("tile 33")),
       {{1, "the game draws the dot as tile 32"}}},
      {"a wall the flash leaves grey",
       GAME_TILES + "tile 1 wall up\n.c.\n.c.\n...\n",
       {{13, "a wall pixel in colour 3, which the level-end flash leaves as it is (walls are 1, 5, 9 or 13)"}}},
      {"a light blue door",
       GAME_TILES + "tile 16 door\n...\nBBB\n...\n",
       {{13, "a pixel in colour 9, which the level-end flash turns white (only walls may use 1, 5, 9 and 13)"}}},
      {"a code twice", GAME_TILES + "tile 33 wall up\n.B.\n.B.\n...\n", {{13, "tile 33 again (first on line 5)"}}},
      {"two tiles for one wall",
       GAME_TILES + "tile 1 wall up\n.B.\n.B.\n...\ntile 2 wall up\n.B.\nBB.\n...\n",
       {{17, "a second tile for a wall with up (the first is tile 1)"}}},
      {"two doors",
       GAME_TILES + "tile 16 door\n...\nRRR\n...\ntile 17 door\n...\nRRR\n...\n",
       {{17, "a second door tile (the first is on line 13)"}}},
      {"a wall without arms", GAME_TILES + "tile 1 wall\n.B.\n.B.\n...\n", {{13, "a wall needs its arms (or none)"}}},
      {"an arm twice", GAME_TILES + "tile 1 wall up up\n.B.\n.B.\n...\n", {{13, "the arm up twice"}}},
      {"no such arm",
       GAME_TILES + "tile 1 wall north\n.B.\n.B.\n...\n",
       {{13, "\"north\" is no arm (up, right, down, left or none)"}}},
      {"arms on a door", GAME_TILES + "tile 16 door left\n...\nRRR\n...\n", {{13, "only a wall has arms"}}},
      {"no such kind",
       GAME_TILES + "tile 16 gate\n...\nRRR\n...\n",
       {{13, "\"gate\" is no kind of tile (dot, energizer, empty, door, wall)"}}},
      {"a code past 255",
       GAME_TILES + "tile 256 door\n...\nRRR\n...\n",
       {{13, "the tile code 256 is not a number from 0 to 255"}}},
      {"a short row",
       GAME_TILES + "tile 16 door\n...\nRR\n...\n",
       {{15, "a row of 2 pixels where the picture is 3 wide"}}},
      {"no such colour",
       GAME_TILES + "tile 16 door\n...\nRxR\n...\n",
       {{15, "'x' is no colour (kbgcrmywKBGCRMYW or .)"}}},
      {"a row missing",
       GAME_TILES + "tile 16 door\n...\nRRR\ntile 17 door\n...\nRRR\n...\n",
       {{13, "tile 16 has 2 rows where it needs 3"}}},
  };
  for (const Case& c : CASES) {
    EXPECT_EQ(datac::CompileTiles(c.source).problems, c.problems) << c.what;
  }
}

}  // namespace
}  // namespace test
