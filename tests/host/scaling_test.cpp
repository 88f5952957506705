#include "host/sdl/scaling.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(Scaling, ThePictureTakesTheLargest4By3BoxInTheMiddleOfTheWindow) {
  struct Case {
    int width;
    int height;
    Box box;
  };
  for (const Case& c : std::vector<Case>{
           {640, 480, {0, 0, 640, 480}},
           {1920, 1080, {240, 0, 1440, 1080}},  // bars beside
           {800, 1000, {0, 200, 800, 600}},     // bars above and below
           {1001, 1000, {0, 124, 1001, 751}},   // 750.75 rounds to 751
           {1000, 1001, {0, 125, 1000, 750}},
           {1335, 1001, {0, 0, 1335, 1001}},  // 1334.67 rounds to 1335
           {1, 1, {0, 0, 1, 1}},
           {0, 600, {0, 0, 0, 0}},
       }) {
    EXPECT_EQ(FourByThreeBox(c.width, c.height), c.box) << c.width << "x" << c.height;
  }
}

TEST(Scaling, DotsAreRepeatedUntilTheyFillTheBoxSoTheLinearStepOnlyShrinks) {
  struct Case {
    int width;
    int height;
    Box box;
    int largest;
    Multiple multiple;
  };
  // Each direction is worked out by itself: the box's size over the raster's, rounded up, then
  // held to what fits the limit, but at least 1. For 640 by 200 into 3840 by 2880 that is 6 across
  // and 14.4, so 15, down; the limit of 2048 allows 3 (1920 dots) and 10 (2000 lines).
  for (const Case& c : std::vector<Case>{
           {640, 200, {0, 0, 640, 480}, 8192, {1, 3}},    // 200 lines to 480: 600 shrunk by 0.8
           {640, 200, {0, 0, 1280, 960}, 8192, {2, 5}},   // exactly twice across, 1000 lines to 960
           {640, 400, {0, 0, 1440, 1080}, 8192, {3, 3}},  // 1920 by 1200 to 1440 by 1080
           {720, 350, {0, 0, 640, 480}, 8192, {1, 2}},    // narrower box: only shrinks across
           {160, 200, {0, 0, 2880, 2160}, 8192, {18, 11}},
           {640, 200, {0, 0, 3840, 2880}, 2048, {3, 10}},  // the renderer's limit holds the multiple down
           {640, 200, {0, 0, 320, 240}, 8192, {1, 2}},     // a box smaller than the raster: never below 1
           {640, 200, {0, 0, 0, 0}, 8192, {1, 1}},
       }) {
    EXPECT_EQ(SharpMultiple(c.width, c.height, c.box, c.largest), c.multiple)
        << c.width << "x" << c.height << " into " << c.box.width << "x" << c.box.height;
  }
}

// On 1920 by 1080, twice the size leaves 120 lines and is taken; three times would need 1440
// lines. A desktop too small for twice the size, or of size 0, gets 640 by 480.
TEST(Scaling, TheWindowStartsAtTheLargestMultipleOf640By480ThatLeavesRoom) {
  EXPECT_EQ(StartingWindowSize(1920, 1080), (Size{1280, 960}));
  EXPECT_EQ(StartingWindowSize(1366, 768), (Size{640, 480}));
  EXPECT_EQ(StartingWindowSize(3840, 2160), (Size{2560, 1920}));
  EXPECT_EQ(StartingWindowSize(800, 600), (Size{640, 480}));
  EXPECT_EQ(StartingWindowSize(0, 0), (Size{640, 480}));
}

}  // namespace
}  // namespace host
