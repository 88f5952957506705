#include "pc/video/graphics_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "pc/video/colours.h"
#include "render_helpers.h"

namespace test {
namespace {

using video::Dot;

class GraphicsRendererTest : public ::testing::Test {
 protected:
  GraphicsRendererTest() {
    for (uint8_t c = 0; c < 16; ++c) frame.colours[c] = pc::video::RgbiColour(c);
  }
  std::array<uint8_t, pc::kDisplayMemorySize> storage{};
  pc::DisplayMemory memory{storage};
  pc::video::GraphicsFrame frame;
};

// A byte holds two pixels, the left one in its high nibble, each four dots of the 640-dot line; the second
// scan line of every row comes from the second bank.
TEST_F(GraphicsRendererTest, PixelsAreNibblesOfTwoInterleavedBanks) {
  storage[0] = 0xE1;
  storage[80] = 0x60;
  storage[pc::video::kGraphicsBankBytes] = 0x0F;
  pc::Raster raster;
  pc::video::RenderGraphics(frame, memory, raster);
  ASSERT_EQ(raster.width, 640);
  ASSERT_EQ(raster.height, 200);
  for (unsigned x = 0; x < 4; ++x) EXPECT_EQ(Dot(raster, x, 0), video::kYellow) << x;
  for (unsigned x = 4; x < 8; ++x) EXPECT_EQ(Dot(raster, x, 0), video::kBlue) << x;
  EXPECT_EQ(Dot(raster, 0, 1), video::kBlack);
  EXPECT_EQ(Dot(raster, 4, 1), video::kWhite);
  EXPECT_EQ(Dot(raster, 0, 2), video::kBrown);
  EXPECT_EQ(Dot(raster, 8, 0), video::kBlack);
}

// The lines asked for come out as in the whole raster, the others are left as they were; a raster of another
// size is drawn whole.
TEST_F(GraphicsRendererTest, ABandOfLinesIsDrawnAsInTheWholeRaster) {
  for (size_t offset = 0; offset < 2 * pc::video::kGraphicsBankBytes; ++offset) {
    storage[offset] = static_cast<uint8_t>(offset * 7 + offset / 80);
  }
  constexpr uint32_t kKept = 0x123456;
  for (const bool enabled : {true, false}) {
    frame.enabled = enabled;
    pc::Raster whole;
    pc::video::RenderGraphics(frame, memory, whole);
    for (const pc::Lines lines : {pc::Lines{0, 200}, pc::Lines{3, 4}, pc::Lines{8, 11}, pc::Lines{199, 300}}) {
      SCOPED_TRACE(testing::PrintToString(lines) + (enabled ? "" : ", disabled"));
      pc::Raster raster = whole;
      std::fill(raster.pixels.begin(), raster.pixels.end(), kKept);
      pc::video::RenderGraphics(frame, memory, raster, lines);
      EXPECT_EQ(video::LinesAmiss(raster, whole, lines, kKept), std::vector<unsigned>{});
    }
    pc::Raster other{320, 200, std::vector<uint32_t>(320 * 200, kKept)};
    pc::video::RenderGraphics(frame, memory, other, {3, 4});
    EXPECT_TRUE(other.width == whole.width && other.height == whole.height && other.pixels == whole.pixels);
  }
}

TEST_F(GraphicsRendererTest, GridReadsTheFirstBankWithTheLeftPixelHigh) {
  storage[0] = 0xE1;
  storage[99 * 80 + 79] = 0x5A;
  storage[pc::video::kGraphicsBankBytes] = 0xFF;
  pc::PictureGrid grid;
  pc::video::ReadGraphicsGrid(memory, frame.colours, grid);
  EXPECT_EQ(grid.colours[0], 14);
  EXPECT_EQ(grid.colours[1], 1);
  EXPECT_EQ(grid.colours[2], 0);
  EXPECT_EQ(grid.colours[99 * 160 + 158], 5);
  EXPECT_EQ(grid.colours[99 * 160 + 159], 10);
}

}  // namespace
}  // namespace test
