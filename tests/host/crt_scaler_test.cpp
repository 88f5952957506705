#include "host/crt_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace host {
namespace {

// A raster of one colour, or of picture rows that each take `rowLines` lines, the rows in turn white and grey.
pc::Raster Lines(int width, int height, uint32_t colour) {
  return {uint16_t(width), uint16_t(height), std::vector<uint32_t>(size_t(width) * size_t(height), colour)};
}

// The brightness of each row of the box, the red of its first pixel, as the CRT look draws `raster` into a box
// of `height` rows.
std::vector<int> RowLight(const pc::Raster& raster, int height) {
  const Box box{0, 0, raster.width, height};
  const CrtScaler scaler(raster.width, raster.height, box, kLargestTexture);
  std::vector<uint32_t> drawn(size_t(box.width) * size_t(box.height));
  scaler.Draw(raster, box, drawn);
  std::vector<int> light;
  for (int y = 0; y < height; ++y) light.push_back(int(drawn[size_t(y) * box.width] >> 16 & 0xFF));
  return light;
}

std::set<int> RowsDarkerThan(const std::vector<int>& light, int darkest) {
  std::set<int> rows;
  for (int y = 0; y < int(light.size()); ++y) {
    if (light[size_t(y)] < darkest) rows.insert(y);
  }
  return rows;
}

// Five rows of pixels to a line: each line's middle three are lit, the rows where two lines meet are not.
TEST(CrtScaler, The200LinesOfTheCgaAndTheTandyShowDarkLinesBetweenThem) {
  const std::vector<int> light = RowLight(Lines(4, 200, 0xFFFFFF), 1000);
  std::set<int> between;
  for (int line = 0; line < 200; ++line) between.insert({5 * line, 5 * line + 4});
  EXPECT_EQ(RowsDarkerThan(light, 0x80), between);
  for (int line = 0; line < 200; ++line) {
    for (const int lit : {1, 2, 3}) EXPECT_EQ(light[size_t(5 * line + lit)], 0xFF) << "line " << line;
  }
}

// The Tandy edition's picture rows are two lines each: a row of its picture shows as two lines with a dark one
// between them, and another between it and the next row.
TEST(CrtScaler, EachRowOfTheTandyEditionsPictureShowsAsTwoLines) {
  pc::Raster raster = Lines(4, 200, 0);
  for (int y = 0; y < 200; ++y) {
    std::fill_n(raster.pixels.begin() + y * 4, 4, (y / 2) % 2 == 0 ? 0xFFFFFFu : 0xAAAAAAu);
  }
  const std::vector<int> light = RowLight(raster, 1000);
  // Picture row 10 is lines 20 and 21, rows 100 to 109 of the box.
  const std::vector<int> row(light.begin() + 100, light.begin() + 110);
  EXPECT_LT(row[0], 0x80);
  EXPECT_GT(row[2], 0xC0) << "its first line";
  EXPECT_LT(row[4], 0x80) << "between its two lines";
  EXPECT_LT(row[5], 0x80);
  EXPECT_GT(row[7], 0xC0) << "its second line";
  EXPECT_LT(row[9], 0x80);
}

// The VGA scans each line of a 200-line picture twice, 400 lines in all, and its beam nearly fills its finer
// pitch: the lines between are there, but faint; the EGA's 350 lie between.
TEST(CrtScaler, TheFinerLinesOfTheVgaAndTheEgaShowFainterDarkLines) {
  struct Case {
    int lines;
    int darkest;  // the least light between two lines, of white
    int lightest;
  };
  for (const Case& c : std::vector<Case>{{200, 0x30, 0x70}, {350, 0x80, 0xB0}, {400, 0x90, 0xD0}}) {
    SCOPED_TRACE(c.lines);
    const std::vector<int> light = RowLight(Lines(4, c.lines, 0xFFFFFF), 5 * c.lines);
    const auto [least, most] = std::minmax_element(light.begin() + 50, light.end() - 50);
    EXPECT_GE(*least, c.darkest);
    EXPECT_LE(*least, c.lightest);
    EXPECT_EQ(*most, 0xFF) << "the middle of a line";
    // The darkest rows are where two lines meet.
    EXPECT_EQ(light[250], *least);
  }
}

// The light of a line falls on the pixels by their whole height: a box smaller than the lines, or not much
// larger, shows their light evened out, not a pattern of its own between the lines and the pixels.
TEST(CrtScaler, ABoxWithFewPixelsToALineShowsTheLightEvenedOut) {
  for (const auto& [lines, pixels] : {std::pair{400, 300}, std::pair{400, 399}, std::pair{350, 240}}) {
    SCOPED_TRACE(testing::Message() << lines << " lines in " << pixels);
    const std::vector<int> light = RowLight(Lines(4, lines, 0xAAAAAA), pixels);
    const auto [least, most] = std::minmax_element(light.begin() + 2, light.end() - 2);
    EXPECT_LE(*most - *least, 0x18);
    EXPECT_NEAR((*most + *least) / 2, 0xAA, 0x20) << "about as bright as the raster";
  }
}

TEST(CrtScaler, ADotReachesTheRowsOfItsLineAndOfTheLightThatSpillsFromIt) {
  // 640 by 200 in 1280 by 1000: a dot is two pixels across and five rows down, and its line's light reaches a
  // row into each line beside it.
  const CrtScaler scaler(640, 200, {0, 0, 1280, 1000}, kLargestTexture);
  const Box reach = scaler.Reach({400, 100, 1, 1});
  EXPECT_EQ(reach.x, 800);
  EXPECT_EQ(reach.width, 2);
  EXPECT_LE(reach.y, 500);
  EXPECT_GE(reach.y + reach.height, 505);
  EXPECT_LE(reach.height, 9);
  EXPECT_EQ(scaler.Reach({0, 0, 640, 200}), (Box{0, 0, 1280, 1000}));
  EXPECT_EQ(scaler.Reach({10, 10, 0, 5}), Box{});
}

}  // namespace
}  // namespace host
