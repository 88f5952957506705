#include "host/look_scaler.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

// A raster of `width` by `height` dots, each of its own colour.
pc::Raster Numbered(int width, int height) {
  pc::Raster raster{uint16_t(width), uint16_t(height), std::vector<uint32_t>(size_t(width) * size_t(height))};
  for (size_t dot = 0; dot < raster.pixels.size(); ++dot) raster.pixels[dot] = uint32_t(0x010203 * (dot + 1));
  return raster;
}

TEST(LookScaler, EachLookPutsThePictureInItsPlaceInTheWindow) {
  struct Case {
    Look look;
    Size picture;
    Size window;
    Box box;
  };
  for (const Case& c : std::vector<Case>{
           {Look::sharp, {640, 400}, {1280, 1024}, {0, 32, 1280, 960}},
           {Look::crt, {640, 400}, {1280, 1024}, {0, 32, 1280, 960}},
           {Look::integer, {640, 400}, {1280, 1024}, {0, 112, 1280, 800}},
           {Look::integer, {640, 200}, {1280, 1024}, {0, 12, 1280, 1000}},
           // Too small for a pixel a dot: the picture is shown as the sharp look shows it.
           {Look::integer, {640, 400}, {400, 300}, {0, 0, 400, 300}},
       }) {
    SCOPED_TRACE(testing::Message() << "look " << int(c.look) << ", " << c.picture.width << "x" << c.picture.height
                                    << " in " << c.window.width << "x" << c.window.height);
    const LookScaler scaler(c.look, c.picture, c.window, kLargestTexture);
    EXPECT_EQ(scaler.box(), c.box);
    EXPECT_TRUE(scaler.For(c.picture, c.window));
    EXPECT_FALSE(scaler.For(c.picture, {c.window.width + 1, c.window.height}));
  }
}

// Every dot a block of whole pixels of its colour alone: 7 by 3 dots in 60 by 40 are blocks of 7 by 13 (49 by
// 39, 0.94 times as wide as 4:3), in the middle of the window.
TEST(LookScaler, TheIntegerLookDrawsEachDotAsABlockOfItsColour) {
  const pc::Raster picture = Numbered(7, 3);
  const LookScaler scaler(Look::integer, {7, 3}, {60, 40}, kLargestTexture);
  ASSERT_EQ(scaler.box(), (Box{5, 0, 49, 39}));
  EXPECT_EQ(scaler.multiple(), (Multiple{7, 13}));
  const pc::Raster drawn = scaler.Drawn(picture);
  ASSERT_EQ(drawn.width, 49);
  ASSERT_EQ(drawn.height, 39);
  for (int y = 0; y < 39; ++y) {
    for (int x = 0; x < 49; ++x) {
      ASSERT_EQ(drawn.pixels[size_t(y) * 49 + size_t(x)], picture.pixels[size_t(y / 13) * 7 + size_t(x / 7)])
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace host
