#include "pc/video/rom_font.h"

#include <gtest/gtest.h>

#include <set>

namespace test {
namespace {

using pc::video::RomGlyphLine;

TEST(RomFont, BlockCharactersFillTheirPartOfEveryCellHeight) {
  for (const unsigned height : {8u, 14u, 16u}) {
    SCOPED_TRACE(height);
    for (unsigned line = 0; line < height; ++line) {
      const bool upper = line < height / 2;
      EXPECT_EQ(RomGlyphLine(0xDB, line, height), 0xFF);
      EXPECT_EQ(RomGlyphLine(0xDC, line, height), upper ? 0x00 : 0xFF);
      EXPECT_EQ(RomGlyphLine(0xDD, line, height), 0xF0);
      EXPECT_EQ(RomGlyphLine(0xDE, line, height), 0x0F);
      EXPECT_EQ(RomGlyphLine(0xDF, line, height), upper ? 0xFF : 0x00);
      for (const uint8_t blank : {0x00, 0x20, 0xFF}) EXPECT_EQ(RomGlyphLine(blank, line, height), 0x00);
    }
    // Past its height a glyph has no lines.
    EXPECT_EQ(RomGlyphLine(0xDB, height, height), 0x00);
  }
}

// Every character shows something, and the printable ones are told apart from each other and from the box
// that stands for the characters we did not draw.
TEST(RomFont, PrintableCharactersAreDistinctAndOthersShowABox) {
  const auto glyph = [](uint8_t code) {
    uint64_t lines = 0;
    for (unsigned line = 0; line < 8; ++line) lines = lines << 8 | RomGlyphLine(code, line, 8);
    return lines;
  };
  std::set<uint64_t> shapes;
  for (unsigned code = 0x21; code <= 0x7E; ++code) {
    EXPECT_NE(glyph(static_cast<uint8_t>(code)), 0u) << code;
    EXPECT_TRUE(shapes.insert(glyph(static_cast<uint8_t>(code))).second) << code;
  }
  for (const uint8_t other : {0x01, 0x7F, 0xB0, 0xC4, 0xE0, 0xFE}) {
    EXPECT_NE(glyph(other), 0u) << int{other};
    EXPECT_EQ(shapes.count(glyph(other)), 0u) << int{other};
    EXPECT_EQ(glyph(other), glyph(0x01));
  }
}

TEST(RomFont, TallerSetsStretchTheDesign) {
  for (unsigned line = 0; line < 16; ++line) EXPECT_EQ(RomGlyphLine('H', line, 16), RomGlyphLine('H', line / 2, 8));
}

}  // namespace
}  // namespace test
