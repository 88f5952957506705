/*
 * Checks drawing straight into video memory, where the picture is 80 by 100 text cells of a
 * character byte and an attribute byte. The character is the half block 0xDD, so the two nibbles
 * of the attribute are two pixels side by side, the even x in the low one. ClearScreen and
 * whole-cell fills write the character too, while single pixels, the Show operations and images
 * change attributes only. The tests therefore look at both bytes to see which way a cell was
 * written.
 */
#include "video/screen.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "support/screen_fixture.h"

namespace test {
namespace {

class ScreenTest : public ScreenFixture {
 protected:
  // A row is 80 cells of 2 bytes, hence 160.
  uint8_t Character(int row, int column) { return memory()[row * 160 + column * 2]; }
  uint8_t Attribute(int row, int column) { return memory()[row * 160 + column * 2 + 1]; }
};

TEST_F(ScreenTest, ClearScreenFillsEveryCellWithTheHalfBlock) {
  ClearScreen(1);
  for (int cell = 0; cell < 8000; ++cell) {
    ASSERT_EQ(memory()[cell * 2], 0xDD) << cell;
    ASSERT_EQ(memory()[cell * 2 + 1], 0x11) << cell;
  }
  EXPECT_EQ(memory()[16000], 0x00) << "nothing past the picture";
}

TEST_F(ScreenTest, APixelIsOneNibbleOfItsCell) {
  ClearScreen(0);
  PutPixel(7, 3, 12);
  // Pixel 7 is in cell 7 / 2 = 3 and, being odd, in the high nibble. Pixel 6 then fills the low
  // nibble of the same cell and must leave the 0xC0 in place.
  EXPECT_EQ(Attribute(3, 3), 0xC0);
  PutPixel(6, 3, 5);
  EXPECT_EQ(Attribute(3, 3), 0xC5);
}

TEST_F(ScreenTest, FillBoxWritesWholeCellsOnlyInsideTheRun) {
  // Characters that are not the half block show which cells a run rewrites whole.
  for (int column = 0; column < 4; ++column) memory()[column * 2] = 'x';
  FillBox(1, 0, 4, 0, 9);
  // Pixels 1 to 4 touch three cells: the high nibble of cell 0, all of cell 1 and the low nibble
  // of cell 2. Only cell 1 is written whole, so only there does the 'x' give way to the half
  // block.
  EXPECT_EQ(Pixel(1, 0), 9);
  EXPECT_EQ(Attribute(0, 1), 0x99);
  EXPECT_EQ(Pixel(4, 0), 9);
  EXPECT_EQ(Pixel(0, 0), 0);
  EXPECT_EQ(Pixel(5, 0), 0);
  EXPECT_EQ(Character(0, 0), 'x');
  EXPECT_EQ(Character(0, 1), 0xDD);
  EXPECT_EQ(Character(0, 2), 'x');
}

TEST_F(ScreenTest, FillBoxShapes) {
  ClearScreen(0);
  FillBox(10, 5, 10, 8, 3);  // one column
  for (int y = 5; y <= 8; ++y) EXPECT_EQ(Pixel(10, y), 3);
  EXPECT_EQ(Pixel(11, 5), 0);
  EXPECT_EQ(Pixel(10, 9), 0);

  ClearScreen(0);
  FillBox(10, 8, 20, 5, 3);  // y2 above y1: nothing
  for (int cell = 0; cell < 8000; ++cell) ASSERT_EQ(memory()[cell * 2 + 1], 0) << cell;
}

TEST_F(ScreenTest, FrameBoxOutlinesEvenAOnePixelRectangle) {
  ClearScreen(0);
  FrameBox(2, 2, 7, 5, 14);
  for (int x = 2; x <= 7; ++x) {
    EXPECT_EQ(Pixel(x, 2), 14);
    EXPECT_EQ(Pixel(x, 5), 14);
  }
  for (int y = 2; y <= 5; ++y) {
    EXPECT_EQ(Pixel(2, y), 14);
    EXPECT_EQ(Pixel(7, y), 14);
  }
  EXPECT_EQ(Pixel(4, 3), 0);

  // All four sides fall on the same pixel here, and the neighbour in the same cell must stay
  // black.
  FrameBox(20, 2, 20, 2, 6);
  EXPECT_EQ(Pixel(20, 2), 6);
  EXPECT_EQ(Pixel(21, 2), 0);
}

TEST_F(ScreenTest, ShowOperationsCopyAttributesAndLeaveCharacters) {
  std::ranges::fill(TargetBuffer(), 0x4E);
  ShowTarget();
  EXPECT_EQ(Character(0, 0), 0x00) << "right after the mode set the characters are still blank";
  EXPECT_EQ(Attribute(99, 79), 0x4E);

  // Clears what ShowTarget left, so that the next operations show exactly which cells they copy.
  ClearScreen(0);
  std::ranges::fill(TargetBuffer(), 0x21);
  ShowTileBlock(6, 10);  // byte columns 3 and 4, rows 10 to 12
  EXPECT_EQ(Attribute(10, 3), 0x21);
  EXPECT_EQ(Attribute(12, 4), 0x21);
  EXPECT_EQ(Attribute(13, 3), 0x00);
  EXPECT_EQ(Attribute(10, 5), 0x00);
  // The byte column is x / 2, so the odd 21 starts at column 10, as 20 would.
  ShowSpriteBlock(21, 20);  // byte columns 10 to 13, rows 20 to 27
  EXPECT_EQ(Attribute(27, 13), 0x21);
  EXPECT_EQ(Attribute(28, 10), 0x00);
  EXPECT_EQ(Attribute(20, 14), 0x00);
  ShowMazeArea();  // rows 0 to 92, byte columns 0 to 42
  EXPECT_EQ(Attribute(92, 42), 0x21);
  EXPECT_EQ(Attribute(93, 0), 0x00);
  EXPECT_EQ(Attribute(0, 43), 0x00);
}

TEST_F(ScreenTest, ImagesOnTheScreenGoThroughTheirMasksIntoTheAttributes) {
  ClearScreen(6);
  std::vector<uint8_t> sprites(SPRITE_IMAGE_SIZE, 0);
  // Only the odd form is made transparent. The even form keeps mask 0, so picking it by mistake
  // would paint black over the grounds checked below.
  for (int pair = 0; pair < 15; ++pair) sprites[pair * 2 + 1] = 0xFF;
  sprites[0] = 0xA0;  // odd form, row 0, column 0: pixel x in the high nibble
  sprites[1] = 0x0F;
  PutSpriteImage(9, 40, sprites, 0);
  // The mask 0x0F keeps the right-hand rule of the nibbles: (0x66 & 0x0F) | 0xA0 = 0xA6, so pixel
  // 8 stays 6 and pixel 9 becomes 10.
  EXPECT_EQ(Attribute(40, 4), 0xA6);
  EXPECT_EQ(Character(40, 4), 0xDD);
  EXPECT_EQ(Attribute(40, 5), 0x66);
}

}  // namespace
}  // namespace test
