// The Tandy edition's screen, through display memory: both banks of the 160 by 200 mode, the left pixel of a
// byte in its high nibble.

#include "video/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "support/screen_fixture.h"
#include "video/picture.h"

namespace test {
namespace {

constexpr size_t ODD_LINES = 0x2000;

class TandyScreenTest : public ScreenFixture {
 protected:
  // Byte `column` of picture row `row` in the bank of the even scan lines, and in the bank of the odd ones.
  uint8_t Even(int row, int column) { return memory()[static_cast<size_t>(row * 80 + column)]; }
  uint8_t Odd(int row, int column) { return memory()[ODD_LINES + static_cast<size_t>(row * 80 + column)]; }
  // Bytes 0 to `count` - 1 of each bank, with the places that differ between the banks.
  std::vector<size_t> BanksDiffer(size_t count = 8000) {
    std::vector<size_t> differ;
    for (size_t at = 0; at < count; ++at) {
      if (memory()[at] != memory()[ODD_LINES + at]) differ.push_back(at);
    }
    return differ;
  }
};

TEST_F(TandyScreenTest, APixelIsOneNibbleInBothBanksTheLeftOneHigh) {
  struct Case {
    uint8_t x;
    uint8_t byte;  // byte 0 of row 0 after PutPixel(x, 0, 12) on a black screen
  };
  for (const Case& c : {Case{0, 0xC0}, Case{1, 0x0C}}) {
    ClearScreen(0);
    PutPixel(c.x, 0, 12);
    EXPECT_EQ(memory()[0x0000], c.byte) << "x " << int{c.x};
    EXPECT_EQ(memory()[0x2000], c.byte) << "x " << int{c.x};
  }
  PutPixel(0, 0, 5);  // the other nibble stays
  EXPECT_EQ(Even(0, 0), 0x5C);
  PutPixel(159, 99, 9);
  EXPECT_EQ(Even(99, 79), 0x09);
  EXPECT_EQ(Odd(99, 79), 0x09);
}

TEST_F(TandyScreenTest, ClearScreenFillsThePictureOfBothBanksAndNothingElse) {
  ClearScreen(1);
  for (size_t at = 0; at < 8000; ++at) {
    ASSERT_EQ(memory()[at], 0x11) << at;
    ASSERT_EQ(memory()[ODD_LINES + at], 0x11) << at;
  }
  EXPECT_EQ(memory()[8000], 0x00) << "the rest of the first bank";
  EXPECT_EQ(memory()[ODD_LINES + 8000], 0x00) << "the rest of the second bank";
}

TEST_F(TandyScreenTest, RunsPaintHalvesAtTheirEndsAndWholeBytesBetween) {
  ClearScreen(0);
  FillBox(1, 0, 4, 1, 9);  // from odd x to even x: the right pixel of byte 0, byte 1, the left pixel of byte 2
  for (const int row : {0, 1}) {
    EXPECT_EQ(Even(row, 0), 0x09);
    EXPECT_EQ(Even(row, 1), 0x99);
    EXPECT_EQ(Even(row, 2), 0x90);
    EXPECT_EQ(Even(row, 3), 0x00);
  }
  EXPECT_EQ(Even(2, 1), 0x00);
  FrameBox(10, 10, 13, 12, 14);
  EXPECT_EQ(Even(10, 5), 0xEE);
  EXPECT_EQ(Even(11, 5), 0xE0);
  EXPECT_EQ(Even(11, 6), 0x0E);
  EXPECT_EQ(Even(12, 6), 0xEE);
  EXPECT_EQ(BanksDiffer(), std::vector<size_t>{});
}

TEST_F(TandyScreenTest, ShowOperationsCopyTheTargetToBothBanks) {
  PixelBuffer target = TargetBuffer();
  for (size_t at = 0; at < target.size(); ++at) target[at] = static_cast<uint8_t>(at * 7);
  ShowTarget();
  for (size_t at = 0; at < 8000; ++at) ASSERT_EQ(memory()[at], static_cast<uint8_t>(at * 7)) << at;
  EXPECT_EQ(BanksDiffer(), std::vector<size_t>{});

  ClearScreen(0);
  std::ranges::fill(target, 0x21);
  ShowTileBlock(6, 10);  // byte columns 3 and 4 of three rows: all of a blinking energizer
  for (const int row : {10, 11, 12}) {
    EXPECT_EQ(Even(row, 3), 0x21) << row;
    EXPECT_EQ(Odd(row, 4), 0x21) << row;
  }
  EXPECT_EQ(Even(13, 3), 0x00);
  EXPECT_EQ(Even(10, 5), 0x00);
  ShowSpriteBlock(21, 20);  // byte columns 10 to 13, rows 20 to 27
  EXPECT_EQ(Odd(27, 13), 0x21);
  EXPECT_EQ(Even(28, 10), 0x00);
  EXPECT_EQ(Even(20, 14), 0x00);
  ShowMazeArea();  // rows 0 to 92, byte columns 0 to 43: one more than on the text screen
  EXPECT_EQ(Even(92, 43), 0x21);
  EXPECT_EQ(Odd(92, 43), 0x21);
  EXPECT_EQ(Even(93, 0), 0x00);
  EXPECT_EQ(Even(0, 44), 0x00);
  EXPECT_EQ(BanksDiffer(), std::vector<size_t>{});
}

TEST_F(TandyScreenTest, ImagesGoThroughTheirMasksIntoBothBanks) {
  ClearScreen(6);
  std::vector<uint8_t> sprites(SPRITE_IMAGE_SIZE, 0);
  for (int pair = 0; pair < 15; ++pair) sprites[pair * 2 + 1] = 0xFF;
  sprites[0] = 0x0A;  // the odd form, row 0, byte column 0: pixel x is the low nibble of its byte
  sprites[1] = 0xF0;
  PutSpriteImage(9, 40, sprites, 0);
  EXPECT_EQ(Even(40, 4), 0x6A);
  EXPECT_EQ(Odd(40, 4), 0x6A);
  EXPECT_EQ(Even(40, 5), 0x66);

  std::vector<uint8_t> tiles(TILE_IMAGE_SIZE, 0);
  tiles[12 + 10] = 0xB0;  // the even form, row 2, byte column 1
  tiles[12 + 11] = 0x0F;
  PutTile(4, 50, tiles, 0);
  EXPECT_EQ(Even(52, 3), 0xB6) << "the mask keeps the right pixel";
  EXPECT_EQ(Odd(52, 3), 0xB6);
  EXPECT_EQ(BanksDiffer(), std::vector<size_t>{});
}

TEST_F(TandyScreenTest, GlyphsAndDigitsPaintTheLeftPixelOfAByteInItsHighNibble) {
  Font font{pc::GetMem(Font::HEAP_SIZE)};
  std::ranges::fill(font.block, uint8_t{0});
  font.block['A' * 8] = 0xA1;  // columns 0, 2 and 7 of the top row
  font.block['0' * 8] = 0x60;  // the digit 0: columns 1 and 2 of its top row
  ClearScreen(0);
  DrawGlyph(10, 3, 'A', 13, font);
  EXPECT_EQ(Even(3, 5), 0xD0);
  EXPECT_EQ(Even(3, 6), 0xD0);
  EXPECT_EQ(Even(3, 8), 0x0D);
  DrawGlyph(21, 5, 'A', 13, font);  // at odd x the glyph moves a pixel right and loses its last column
  EXPECT_EQ(Even(5, 10), 0x0D);
  EXPECT_EQ(Even(5, 11), 0x0D);
  EXPECT_EQ(Even(5, 13), 0x00);
  DrawDigit(40, 7, 0, 15, 4, font);
  EXPECT_EQ(Even(7, 20), 0x4F);
  EXPECT_EQ(Even(7, 21), 0xF4);
  EXPECT_EQ(Even(8, 20), 0x44) << "the digit's cell is opaque";
  EXPECT_EQ(BanksDiffer(), std::vector<size_t>{});
  pc::FreeMem(font.block);
}

}  // namespace
}  // namespace test
