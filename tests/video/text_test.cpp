#include "video/text.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "support/machine_fixture.h"
#include "video/screen.h"

namespace test {
namespace {

// A font in which every glyph is a solid 3 by 5 block, 4 pixels wide; Q also has its rightmost column (bit 0)
// set, to show where it is lost; the backslash is 3 wide and the W 6.
Font MakeFont() {
  Font font{pc::GetMem(Font::HEAP_SIZE)};
  for (int character = 0; character < 128; ++character) {
    for (int row = 0; row < 5; ++row) font.block[character * 8 + row] = character == 'Q' ? 0xE1 : 0xE0;
    font.block[1024 + character] = 4;
  }
  font.block[1024 + '\\'] = 3;
  font.block[1024 + 'W'] = 6;
  // The digits: a vertical bar in column 0 and a dot in column 3 of the top row, to tell their 4 columns apart.
  for (int digit = 0; digit < 10; ++digit) {
    for (int row = 0; row < 8; ++row) font.block[('0' + digit) * 8 + row] = row < 5 ? 0x80 : 0xFF;
    font.block[('0' + digit) * 8] = 0x90;
  }
  return font;
}

class TextTest : public MachineTest {
 protected:
  void SetUp() override {
    Boot();
    font = MakeFont();
    ClearScreen(0);
  }

  // The columns of row y that are not black, from x to x + width - 1, as a string of colour digits.
  std::string Row(int x, int y, int width) {
    std::string row;
    for (int i = 0; i < width; ++i) row += "0123456789ABCDEF"[Pixel(x + i, y)];
    return row;
  }

  Font font;
};

TEST_F(TextTest, WidthsFollowTheEscapes) {
  struct Case {
    std::string text;
    uint16_t width;
  };
  for (const Case& c : {Case{"AB", 8}, Case{"\\F", 0}, Case{"\\\\", 3}, Case{"A\\x", 4}, Case{"A\\", 4},
                        Case{"W\\cW", 12}, Case{std::string(45, 'A'), 160}}) {
    EXPECT_EQ(TextWidth(c.text, font), c.width) << c.text;
  }
}

TEST_F(TextTest, EscapesSelectColoursAndABackslashPairDrawsOne) {
  DrawText(0, 0, "A\\\\B", 7, font);
  EXPECT_EQ(Row(0, 0, 11), "77707777770") << "a backslash 3 wide, then B";
  ClearScreen(0);
  DrawText(0, 0, "A\\xB", 7, font);
  EXPECT_EQ(Row(0, 0, 8), "77707770");
  ClearScreen(0);
  DrawText(0, 0, "A\\cB", 7, font);
  EXPECT_EQ(Row(0, 0, 8), "7770CCC0");
}

TEST_F(TextTest, OnlyTheFirstFortyCharactersAreDrawn) {
  DrawText(0, 10, std::string(41, 'A'), 2, font);
  EXPECT_EQ(Pixel(158, 10), 2);
  EXPECT_EQ(Pixel(0, 11), 2);
  EXPECT_EQ(Pixel(159, 10), 0);
  ClearScreen(0);
  // With an escape inside the first 40, the 41st character is still cut.
  DrawText(0, 10, "\\3" + std::string(39, 'A'), 2, font);
  EXPECT_EQ(Pixel(150, 10), 3);
  EXPECT_EQ(Pixel(152, 10), 0);
}

TEST_F(TextTest, AGlyphAtAnOddXLosesItsRightmostColumn) {
  DrawGlyph(0, 20, 'Q', 5, font);  // 0xE1: columns 0, 1, 2 and 7
  EXPECT_EQ(Row(0, 20, 8), "55500005");
  ClearScreen(0);
  DrawGlyph(1, 20, 'Q', 5, font);
  EXPECT_EQ(Row(0, 20, 9), "055500000");
}

TEST_F(TextTest, CentredTextStartsHalfItsWidthLeft) {
  font.block[1024 + 'Z'] = 6;
  ASSERT_EQ(TextWidth("AAAZ\\\\", font), 21);
  DrawTextCentred(80, 50, "AAAZ\\\\", 9, font);
  EXPECT_EQ(Pixel(69, 50), 0);
  EXPECT_EQ(Pixel(70, 50), 9);
}

TEST_F(TextTest, NumbersAreOpaqueCellsOfFourPixels) {
  DrawNumber(0, 30, 0, 15, font);
  EXPECT_EQ(Row(0, 30, 8), "00000000") << "0 draws nothing";

  FillBox(0, 30, 40, 34, 4);
  DrawNumber(0, 30, 1230, 15, font);
  EXPECT_EQ(Row(0, 30, 17), "F00FF00FF00FF00F4") << "four digits in 16 pixels, on black";
  EXPECT_EQ(Row(0, 34, 17), "F000F000F000F0004");

  DrawNumberPadded(0, 40, 1230, 15, font);
  EXPECT_EQ(Row(0, 41, 33), std::string("F000") + "F000" + "F000" + "F000" + "F000F000F000F000" + "0");

  ClearScreen(0);
  DrawNumber(0, 30, 123456789, 15, font);
  EXPECT_EQ(Pixel(28, 30), 15) << "the eighth digit";
  EXPECT_EQ(Pixel(32, 30), 0) << "no ninth";

  DrawDigit(5, 60, 3, 12, 1, font);  // an odd x draws at x - 1
  EXPECT_EQ(Row(4, 60, 4), "C11C");
  EXPECT_EQ(Row(4, 61, 4), "C111");
}

}  // namespace
}  // namespace test
