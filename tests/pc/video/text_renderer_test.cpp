#include "pc/video/text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pc/video/colours.h"
#include "pc/video/rom_font.h"
#include "render_helpers.h"

namespace test {
namespace {

using video::Dot;

class TextRendererTest : public ::testing::Test {
 protected:
  TextRendererTest() {
    for (uint8_t c = 0; c < 16; ++c) frame.colours[c] = pc::video::RgbiColour(c);
    frame.columns = 2;
    frame.lines = 2;
    frame.rowLines = 2;
    for (unsigned code = 0; code < 256; ++code) {
      for (unsigned line = 0; line < pc::video::kFontLines; ++line) {
        font[code * pc::video::kFontLines + line] = pc::video::RomGlyphLine(static_cast<uint8_t>(code), line, 8);
      }
    }
    solid.fill(0xFF);
  }
  // The first row of dots as characters: 'F' for yellow (foreground), 'b' for blue, 'B' light blue.
  std::string FirstLine() {
    pc::Raster raster;
    pc::video::RenderText(frame, memory, raster);
    std::string line;
    for (unsigned x = 0; x < raster.width; ++x) {
      const uint32_t dot = Dot(raster, x, 0);
      line += dot == video::kYellow ? 'F' : dot == video::kBlue ? 'b' : dot == video::kLightBlue ? 'B' : '?';
    }
    return line;
  }

  std::array<uint8_t, pc::kDisplayMemorySize> storage{};
  pc::DisplayMemory memory{storage};
  std::array<uint8_t, pc::video::kFontBytes> font{};
  std::array<uint8_t, pc::video::kFontBytes> solid{};  // every line of every character full
  pc::video::TextFrame frame{.fonts = {pc::video::FontBlock(font), pc::video::FontBlock(font)}};
};

struct HalfBlockCase {
  uint8_t code;
  unsigned width;
  bool lineGraphics;
  const char* dots;
};

// The half blocks in 8 and 9 dots: the ninth dot is the background unless line graphics repeat the eighth.
TEST_F(TextRendererTest, HalfBlocksInEightAndNineDots) {
  for (const HalfBlockCase& c :
       {HalfBlockCase{0xDD, 8, false, "FFFFbbbb"}, HalfBlockCase{0xDE, 8, false, "bbbbFFFF"},
        HalfBlockCase{0xDD, 9, false, "FFFFbbbbb"}, HalfBlockCase{0xDD, 9, true, "FFFFbbbbb"},
        HalfBlockCase{0xDE, 9, false, "bbbbFFFFb"}, HalfBlockCase{0xDE, 9, true, "bbbbFFFFF"}}) {
    SCOPED_TRACE(::testing::Message() << std::hex << int{c.code} << " in " << c.width << " dots");
    frame.columns = 1;
    frame.charWidth = c.width;
    frame.lineGraphics = c.lineGraphics;
    storage[0] = c.code;
    storage[1] = 0x1E;
    EXPECT_EQ(FirstLine(), c.dots);
  }
}

TEST_F(TextRendererTest, OnlyTheLineCharactersC0ToDFFillTheNinthDot) {
  frame.columns = 1;
  frame.charWidth = 9;
  frame.lineGraphics = true;
  frame.fonts = {pc::video::FontBlock(solid), pc::video::FontBlock(solid)};
  storage[1] = 0x1E;
  for (const auto& [code, ninth] :
       {std::pair{0xBF, 'b'}, std::pair{0xC0, 'F'}, std::pair{0xDF, 'F'}, std::pair{0xE0, 'b'}}) {
    storage[0] = static_cast<uint8_t>(code);
    EXPECT_EQ(FirstLine(), std::string("FFFFFFFF") + ninth) << std::hex << code;
  }
}

TEST_F(TextRendererTest, AttributeBitSevenBlinksOrBrightensTheBackground) {
  frame.columns = 1;
  storage[0] = 0xDD;
  storage[1] = 0x9E;
  frame.blink = false;
  EXPECT_EQ(FirstLine(), "FFFFBBBB");
  frame.blink = true;
  EXPECT_EQ(FirstLine(), "FFFFbbbb");
  frame.blinkOn = false;
  EXPECT_EQ(FirstLine(), "bbbbbbbb");
  storage[1] = 0x1E;  // without bit 7 nothing blinks
  EXPECT_EQ(FirstLine(), "FFFFbbbb");
}

TEST_F(TextRendererTest, FortyColumnDotsAreShownTwice) {
  frame.columns = 1;
  frame.dotRepeat = 2;
  storage[0] = 0xDE;
  storage[1] = 0x1E;
  EXPECT_EQ(FirstLine(), "bbbbbbbbFFFFFFFF");
}

TEST_F(TextRendererTest, RowsFollowTheStartAddressAndWrapAtTheEndOfMemory) {
  frame.columns = 1;
  frame.lines = 4;
  frame.startAddress = 0x3FFE;
  frame.rowBytes = 160;
  storage[0x3FFE] = 0xDB;
  storage[0x3FFF] = 0x0E;
  storage[158] = 0xDB;  // the second row starts 160 bytes on, past the wrap
  storage[159] = 0x01;
  pc::Raster raster;
  pc::video::RenderText(frame, memory, raster);
  EXPECT_EQ(Dot(raster, 0, 1), video::kYellow);
  EXPECT_EQ(Dot(raster, 0, 2), video::kBlue);
}

TEST_F(TextRendererTest, DisabledVideoIsBlackAtTheSameSize) {
  storage[0] = 0xDB;
  storage[1] = 0x0F;
  frame.enabled = false;
  pc::Raster raster;
  pc::video::RenderText(frame, memory, raster);
  EXPECT_EQ(raster.width, 16);
  EXPECT_EQ(raster.height, 2);
  for (const uint32_t dot : raster.pixels) EXPECT_EQ(dot, video::kBlack);
}

TEST_F(TextRendererTest, MonochromeAttributes) {
  frame.columns = 1;
  frame.monochrome = true;
  storage[0] = 0xDB;
  for (const auto& [attribute, dot] :
       {std::pair{0x07, video::kGrey}, std::pair{0x0F, video::kWhite}, std::pair{0x00, video::kBlack},
        std::pair{0x70, video::kBlack}, std::pair{0x88, video::kBlack}, std::pair{0x01, video::kGrey}}) {
    storage[1] = static_cast<uint8_t>(attribute);
    pc::Raster raster;
    pc::video::RenderText(frame, memory, raster);
    EXPECT_EQ(Dot(raster, 0, 0), dot) << std::hex << attribute;
  }
  storage[0] = 0x20;
  storage[1] = 0x70;
  pc::Raster raster;
  pc::video::RenderText(frame, memory, raster);
  EXPECT_EQ(Dot(raster, 0, 0), video::kGrey);
}

// Pixel x of picture row y: the low nibble of attribute byte y * 160 + (x | 1) for even x, the high nibble for
// odd x; the character bytes play no part.
TEST_F(TextRendererTest, PictureGridReadsTheAttributeNibbles) {
  storage[1] = 0x3C;
  storage[0] = 0xFF;
  storage[99 * 160 + 159] = 0xA5;
  pc::PictureGrid grid;
  pc::video::ReadPictureGrid(memory, frame.colours, grid);
  EXPECT_EQ(grid.colours[0], 0x0C);
  EXPECT_EQ(grid.colours[1], 0x03);
  EXPECT_EQ(grid.colours[2], 0x00);
  EXPECT_EQ(grid.colours[99 * 160 + 158], 0x05);
  EXPECT_EQ(grid.colours[99 * 160 + 159], 0x0A);
  EXPECT_EQ(grid.palette[6], video::kBrown);
}

// Attribute bit 3 picks the second font, as the EGA and the VGA can have it; the VGA's double scan shows each
// font line on two monitor lines.
TEST_F(TextRendererTest, FontByAttributeBitThreeAndLinesShownTwice) {
  frame.columns = 1;
  frame.lines = 4;
  frame.rowLines = 4;
  frame.fonts = {pc::video::FontBlock(font), pc::video::FontBlock(solid)};
  storage[0] = 'T';  // its top line is ######..
  storage[1] = 0x1E;
  EXPECT_EQ(FirstLine(), "FFFFFFFF");
  storage[1] = 0x16;
  pc::Raster raster;
  pc::video::RenderText(frame, memory, raster);
  EXPECT_EQ(Dot(raster, 0, 0), video::kBrown);
  EXPECT_EQ(Dot(raster, 6, 0), video::kBlue);
  EXPECT_EQ(Dot(raster, 0, 1), video::kBlue);
  frame.fontLineRepeat = 2;
  pc::video::RenderText(frame, memory, raster);
  EXPECT_EQ(Dot(raster, 0, 1), video::kBrown);
  EXPECT_EQ(Dot(raster, 0, 2), video::kBlue);
}

// A band of lines, from anywhere in a row, comes out as in the whole raster, and the lines around it are left as
// they were; a raster of another size is drawn whole.
TEST_F(TextRendererTest, ABandOfLinesIsDrawnAsInTheWholeRaster) {
  frame.lines = 12;
  frame.rowLines = 4;
  frame.fontLineRepeat = 2;
  // Three rows of two cells: glyphs with lines that repeat and lines that do not.
  constexpr std::array<uint8_t, 6> kCodes{'T', 'Z', 0xDC, 0xDF, 'A', '7'};
  for (unsigned cell = 0; cell < kCodes.size(); ++cell) {
    storage[cell * 2] = kCodes[cell];
    storage[cell * 2 + 1] = static_cast<uint8_t>(0x1E + cell);
  }
  frame.rowBytes = 4;
  pc::Raster whole;
  pc::video::RenderText(frame, memory, whole);
  ASSERT_EQ(whole.height, 12);
  constexpr uint32_t kKept = 0x123456;
  for (const bool enabled : {true, false}) {
    frame.enabled = enabled;
    pc::video::RenderText(frame, memory, whole);
    for (const pc::Lines lines :
         {pc::Lines{0, 12}, pc::Lines{3, 6}, pc::Lines{5, 6}, pc::Lines{9, 40}, pc::Lines{6, 6}}) {
      SCOPED_TRACE(testing::PrintToString(lines) + (enabled ? "" : ", disabled"));
      pc::Raster raster = whole;
      std::fill(raster.pixels.begin(), raster.pixels.end(), kKept);
      pc::video::RenderText(frame, memory, raster, lines);
      EXPECT_EQ(video::LinesAmiss(raster, whole, lines, kKept), std::vector<unsigned>{});
    }
    pc::Raster other{16, 3, std::vector<uint32_t>(48, kKept)};
    pc::video::RenderText(frame, memory, other, {5, 6});
    EXPECT_TRUE(other.width == whole.width && other.height == whole.height && other.pixels == whole.pixels);
  }
}

}  // namespace
}  // namespace test
