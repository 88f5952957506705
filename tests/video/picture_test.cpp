/*
 * Checks drawing into the two off-screen buffers, background and composite, each 100 rows of 80
 * bytes with two pixels to a byte, the left one in the low nibble. One buffer is the source and
 * the other the target; DrawToComposite and DrawToBackground swap these roles. The choice is
 * shared state, so tests that draw into the target make it first. Images are laid over the target
 * as colour and mask pairs, the block operations work on fixed rectangles, and both buffers live
 * on the machine's heap.
 */
#include "video/picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "pc/runtime.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

// A tile record whose two forms can be told apart: colour bytes count up from `first`, masks are 0 (opaque).
std::vector<uint8_t> TileRecord(uint8_t oddFirst, uint8_t evenFirst) {
  std::vector<uint8_t> record(TILE_IMAGE_SIZE);
  // Six pairs are 3 rows of 2 byte columns. The odd form fills bytes 0 to 11 and the even form
  // starts at byte 12; the masks keep the zero the vector starts with.
  for (int pair = 0; pair < 6; ++pair) {
    record[pair * 2] = static_cast<uint8_t>(oddFirst + pair);
    record[12 + pair * 2] = static_cast<uint8_t>(evenFirst + pair);
  }
  return record;
}

class PictureTest : public MachineTest {
 protected:
  void SetUp() override {
    // Boot has to come first, because the buffers are taken from the heap of the booted machine.
    Boot();
    AllocatePixelBuffers();
  }
  void TearDown() override { FreePixelBuffers(); }
};

TEST_F(PictureTest, TheTwoRolesSwapBetweenTheBuffers) {
  DrawToComposite();
  EXPECT_EQ(SourceBuffer().data(), BackgroundBuffer().data());
  EXPECT_EQ(TargetBuffer().data(), CompositeBuffer().data());
  FillSource(3);
  // The colour goes into both nibbles, so colour 3 fills the buffer with 0x33.
  EXPECT_TRUE(std::ranges::all_of(BackgroundBuffer(), [](uint8_t b) { return b == 0x33; }));
  CopySourceToTarget();
  EXPECT_TRUE(std::ranges::all_of(CompositeBuffer(), [](uint8_t b) { return b == 0x33; }));

  DrawToBackground();
  EXPECT_EQ(SourceBuffer().data(), CompositeBuffer().data());
  FillSource(0xA);
  EXPECT_EQ(CompositeBuffer()[0], 0xAA);
  EXPECT_EQ(BackgroundBuffer()[0], 0x33);
  DrawToComposite();
}

TEST_F(PictureTest, ATileTakesTheFormOfItsXParityAtItsByteColumn) {
  const std::vector<uint8_t> tiles = TileRecord(0x10, 0x40);
  DrawToComposite();
  DrawTile(4, 0, tiles, 0);  // even x: the second half of the record, from byte column 2
  const PixelBuffer target = TargetBuffer();
  EXPECT_EQ(target[2], 0x40);
  EXPECT_EQ(target[3], 0x41);
  // The pairs run row by row, two to a row: row 1 starts with pair 2 (0x42) at 80 + 2, and row 2
  // ends with pair 5 (0x45) at 160 + 3.
  EXPECT_EQ(target[80 + 2], 0x42);
  EXPECT_EQ(target[160 + 3], 0x45);
  EXPECT_EQ(target[1], 0x00);

  DrawTile(79, 10, tiles, 0);  // odd x: the first half, from byte column 39
  EXPECT_EQ(target[800 + 39], 0x10);
  EXPECT_EQ(target[800 + 40], 0x11);
  EXPECT_EQ(target[960 + 40], 0x15);
}

TEST_F(PictureTest, ImagesPaintThroughTheirMasks) {
  // One sprite record, even form: row 0 paints colour 5 in the low nibble and keeps the high nibble.
  std::vector<uint8_t> sprites(SPRITE_IMAGE_SIZE, 0);
  for (int pair = 0; pair < 15; ++pair) sprites[30 + pair * 2 + 1] = 0xFF;  // transparent
  sprites[30] = 0x05;
  sprites[31] = 0xF0;
  DrawToComposite();
  TargetBuffer()[0] = 0x77;
  DrawSpriteImage(0, 0, sprites, 0);
  // The mask keeps the high nibble and the colour is OR-ed in: (0x77 & 0xF0) | 0x05 = 0x75.
  EXPECT_EQ(TargetBuffer()[0], 0x75);
  EXPECT_EQ(TargetBuffer()[1], 0x00);
}

TEST_F(PictureTest, ImagesBeyondTheirFileDrawNothing) {
  const std::vector<uint8_t> tiles = TileRecord(0x10, 0x40);
  DrawToComposite();
  FillSource(0);
  CopySourceToTarget();
  // The data holds a single tile record, so tile 200 and sprite 7 both start past its end.
  DrawTile(10, 10, tiles, 200);
  DrawSpriteImage(10, 10, tiles, 7);
  EXPECT_TRUE(std::ranges::all_of(TargetBuffer(), [](uint8_t b) { return b == 0; }));
}

TEST_F(PictureTest, BlockCopiesTakeTheirFixedRectangles) {
  DrawToComposite();
  // The ramp wraps at 256, which puts zeros at byte 255 (row 3, column 15) and byte 511 (row 6,
  // column 31). Neither lies in the block, so a byte that is not zero in the composite still means
  // that it was copied.
  std::iota(BackgroundBuffer().begin(), BackgroundBuffer().end(), uint8_t{1});
  std::ranges::fill(CompositeBuffer(), 0);
  RestoreBlock(0, 0);
  const PixelBuffer composite = CompositeBuffer();
  for (int at = 0; at < PIXEL_BUFFER_SIZE; ++at) {
    const bool inBlock = at / 80 < 9 && at % 80 < 4;
    EXPECT_EQ(composite[at] != 0, inBlock) << at;
  }

  ClearTileBlock(3, 2);  // byte columns 1 and 2 of rows 2 to 4
  const PixelBuffer background = BackgroundBuffer();
  // Row 2 starts at byte 160, so 161 and 162 are its cleared columns, and 322 is column 2 of row
  // 4. The bytes on either side and 401, in row 5, must survive.
  EXPECT_EQ(background[161], 0);
  EXPECT_EQ(background[162], 0);
  EXPECT_EQ(background[322], 0);
  EXPECT_NE(background[160], 0);
  EXPECT_NE(background[163], 0);
  EXPECT_NE(background[401], 0);
}

TEST_F(PictureTest, WhitenMazeWallsTurnsTheWallColoursLight) {
  const PixelBuffer composite = CompositeBuffer();
  std::ranges::fill(composite, 0x91);
  composite[2] = 0x22;
  composite[3] = 0x5D;
  WhitenMazeWalls();
  EXPECT_EQ(composite[0], 0x91) << "byte 0 is left alone";
  // Each nibble is judged by itself: 1 and 5 become 7, and 9 and 13 become 15. So 0x91 turns into
  // 0xF7 and 0x5D into 0x7F, while colour 2 stays.
  EXPECT_EQ(composite[1], 0xF7);
  EXPECT_EQ(composite[2], 0x22);
  EXPECT_EQ(composite[3], 0x7F);
  EXPECT_EQ(composite[7520], 0xF7);
  EXPECT_EQ(composite[7521], 0x91) << "the status line below the maze is left alone";
}

TEST_F(PictureTest, TheBuffersComeFromTheHeapAndGoBack) {
  EXPECT_EQ(pc::MemAvail(), 26624u - 2 * 8000);
  FreePixelBuffers();
  EXPECT_EQ(pc::MemAvail(), 26624u);
  // TearDown frees the buffers again, so they have to exist when the test ends.
  AllocatePixelBuffers();
}

}  // namespace
}  // namespace test
