// The Tandy edition's screen: pixel (x, y) is a nibble of byte y * 80 + x / 2 of the first bank, the high one
// for even x. The second bank must hold the same byte, for the second scan line of the row: a byte that differs
// there fails the test that reads it.

#include <gtest/gtest.h>

#include "support/edition.h"
#include "video/video_backend.h"

namespace test {

const pc::Profile EDITION_MACHINE = pc::Profile::tandy1000;

void InitEditionVideo() { InitVideo(); }

uint8_t PicturePixel(pc::DisplayMemory memory, int x, int y) {
  const auto place = static_cast<size_t>(y * 80 + x / 2);
  const uint8_t byte = memory[place];
  EXPECT_EQ(memory[0x2000 + place], byte) << "the second scan line of picture row " << y << ", byte " << x / 2;
  return (x & 1) == 0 ? byte >> 4 : byte & 0x0F;
}

}  // namespace test
