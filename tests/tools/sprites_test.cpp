/*
 * Tests the packing of sprite sheets into the sprite file and the reports on faulty sheets. The
 * sources are put together from blank sheets made by Blank and one coloured frame, so that the
 * line of each expected problem follows from the sheets before it. Problem lists are compared
 * whole and in order, which also shows what must not be reported.
 */
#include "datac/sprites.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/datac_printers.h"

namespace test {
namespace {

using datac::Problem;
using Problems = std::vector<Problem>;

// A sheet of blank frames.
std::string Blank(int first, int last) {
  // A sheet takes six lines, a header and five rows, however many frames stand side by side.
  std::string sheet = "frames " + std::to_string(first) + "-" + std::to_string(last) + "\n";
  for (int row = 0; row < 5; ++row) {
    for (int frame = first; frame <= last; ++frame) sheet += frame == first ? "....." : " .....";
    sheet += "\n";
  }
  return sheet;
}

// Every frame the game draws but frame 0, in two sheets (twelve lines).
const std::string OTHER_FRAMES = Blank(1, 87) + Blank(96, 107);
const std::string FRAME_0 = "frames 0\nRk.bW\nRk.bW\nRk.bW\nRk.bW\nRk.bW\n";

TEST(CompileSprites, PacksEveryFrameInBothFormsWithMasks) {
  const datac::SpritesResult result = datac::CompileSprites(FRAME_0 + OTHER_FRAMES);
  ASSERT_EQ(result.problems, Problems{});
  // 60 bytes a frame: the odd form and then the even one, each five rows of three pixel and mask
  // pairs.
  ASSERT_EQ(result.file.size(), 108u * 60);
  // Light red, opaque black, transparent, blue, white. The odd form starts one pixel to the left of the picture.
  const std::string oddRow("\xC0\x0F\x00\xF0\xF1\x00", 6);
  // The left pixel is the low half of a byte, and a mask half of F lets the background through. R
  // and k give 0x0C with mask 0x00, then '.' and b give 0x10 with mask 0x0F. The length is passed
  // because the zero bytes would otherwise end the string.
  const std::string evenRow("\x0C\x00\x10\x0F\x0F\xF0", 6);
  for (int row = 0; row < 5; ++row) {
    EXPECT_EQ(result.file.substr(6 * row, 6), oddRow) << row;
    EXPECT_EQ(result.file.substr(30 + 6 * row, 6), evenRow) << row;
  }
  std::string clear;
  for (int pair = 0; pair < 30; ++pair) clear += std::string("\x00\xFF", 2);
  // Frames 1 and 107 were drawn blank, while 88 and 95 had no picture at all; both kinds come out
  // fully transparent.
  for (const int frame : {1, 88, 95, 107}) EXPECT_EQ(result.file.substr(60 * frame, 60), clear) << frame;
}

TEST(CompileSprites, ReportsSheetsThatWouldNotDrawTheGame) {
  struct Case {
    const char* what;
    std::string source;
    Problems problems;
  };
  const Case CASES[] = {
      {"frames missing",
       Blank(0, 49) + Blank(61, 87) + Blank(96, 106),
       {{0, "no picture for frames 50-60"}, {0, "no picture for frame 107"}}},
      {"a drawn blank frame",
       OTHER_FRAMES + "frames 95\n.....\n..W..\n.....\n.....\n.....\n",
       {{13, "frame 95 is the hidden bonus item and must be blank"}, {0, "no picture for frame 0"}}},
      {"a frame past the last",
       FRAME_0 + OTHER_FRAMES + Blank(107, 108),
       {{19, "the game has no frame 108 (its frames end at 107)"}}},
      {"a frame twice", FRAME_0 + OTHER_FRAMES + Blank(0, 0), {{19, "frame 0 again (first on line 1)"}}},
      {"no such colour",
       "frames 0\nRk.bW\nRk.bW\nRkxbW\nRk.bW\nRk.bW\n" + OTHER_FRAMES,
       {{4, "frame 0: 'x' is no colour (kbgcrmywKBGCRMYW or .)"}, {0, "no picture for frame 0"}}},
      {"a narrow picture",
       "frames 0\nRk.bW\nRk.b\nRk.bW\nRk.bW\nRk.bW\n" + OTHER_FRAMES,
       {{3, "frame 0: a row of 4 pixels where the picture is 5 wide"}, {0, "no picture for frame 0"}}},
      {"a picture short in a row",
       "frames 0-1\n..... .....\n..... .....\n.....\n..... .....\n..... .....\n" + Blank(2, 87) + Blank(96, 107),
       {{4, "a row with 1 of the sheet's 2 pictures"}, {0, "no picture for frames 0-1"}}},
      {"a sheet of four rows",
       "frames 0\nRk.bW\nRk.bW\nRk.bW\nRk.bW\n" + OTHER_FRAMES,
       {{1, "the sheet of frame 0 has 4 rows where it needs 5"}, {0, "no picture for frame 0"}}},
      {"no such range", "frames 9-3\n" + FRAME_0 + OTHER_FRAMES, {{1, "\"9-3\" is no range of frame numbers"}}},
      {"no header", "sprite 0\n" + FRAME_0 + OTHER_FRAMES, {{1, "expected \"frames FIRST-LAST\""}}},
  };
  for (const Case& c : CASES) {
    EXPECT_EQ(datac::CompileSprites(c.source).problems, c.problems) << c.what;
  }
}

}  // namespace
}  // namespace test
