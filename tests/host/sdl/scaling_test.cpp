#include "host/scaling.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <random>

#include "host/changed_areas.h"
#include "host/look_scaler.h"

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

TEST(Scaling, TheWindowStartsAtTheLargest4By3InFourFifthsOfTheDesktopOrAtTheScaleAskedForWhereItFits) {
  struct Case {
    int desktopWidth;
    int desktopHeight;
    std::optional<int> scale;
    Size size;
    bool refused;
  };
  for (const Case& c : std::vector<Case>{
           {1280, 1024, {}, {1024, 768}, false},  // 1024 by 819 of the desktop, at 4:3
           {1920, 1080, {}, {1152, 864}, false},
           {1366, 768, {}, {819, 614}, false},
           {3840, 2160, {}, {2304, 1728}, false},
           {1080, 1920, {}, {864, 648}, false},  // a desktop turned on its side
           {400, 300, {}, {320, 240}, false},    // never smaller than the smallest window
           {0, 0, {}, {640, 480}, false},        // a desktop of no known size
           {1920, 1080, 1, {640, 480}, false},
           {1280, 1024, 2, {1280, 960}, false},  // all of the desktop that it holds, as asked
           {1280, 960, 2, {1280, 960}, false},
           {1280, 1024, 3, {1024, 768}, true},  // too large: the default, and the refusal says so
           {1920, 1080, 3, {1152, 864}, true},
           {1279, 1024, 2, {1023, 767}, true},
           {0, 0, 3, {1920, 1440}, false},  // no desktop to refuse it
       }) {
    SCOPED_TRACE(testing::Message() << c.desktopWidth << "x" << c.desktopHeight << " at "
                                    << (c.scale ? std::to_string(*c.scale) : "no scale"));
    const StartingWindow starting = StartingWindowOn(c.desktopWidth, c.desktopHeight, c.scale);
    EXPECT_EQ(starting.size, c.size);
    EXPECT_EQ(starting.refusal.empty(), !c.refused) << starting.refusal;
  }
  EXPECT_EQ(StartingWindowOn(1280, 1024, 3).refusal,
            "--scale=3 is too large for the screen (1920 by 1440 on 1280 by 1024): the window starts at 1024 by 768");
}

TEST(Scaling, TheIntegerLookTakesTheTallestBlocksWithinAQuarterOf4By3) {
  struct Case {
    int rasterWidth;
    int rasterHeight;
    Size window;
    std::optional<IntegerFit> fit;
  };
  for (const Case& c : std::vector<Case>{
           // The VGA's 640 by 400: 1.2 times as wide as 4:3 at 1 by 1 and 2 by 2; at 4 by 5 and 5 by 5, as tall
           // as each other, 0.96 and 1.2 times.
           {640, 400, {1024, 768}, IntegerFit{{192, 184, 640, 400}, {1, 1}}},
           {640, 400, {1280, 1024}, IntegerFit{{0, 112, 1280, 800}, {2, 2}}},
           {640, 400, {3840, 2160}, IntegerFit{{640, 80, 2560, 2000}, {4, 5}}},
           // The CGA's and the Tandy's 640 by 200: 4:3 lies between 1 by 2 and 1 by 3, both within a quarter.
           {640, 200, {1024, 768}, IntegerFit{{192, 84, 640, 600}, {1, 3}}},
           {640, 200, {1920, 1080}, IntegerFit{{320, 40, 1280, 1000}, {2, 5}}},
           // The EGA's 640 by 350 has no block within a quarter in 1024 by 768: the nearest to 4:3.
           {640, 350, {1024, 768}, IntegerFit{{192, 209, 640, 350}, {1, 1}}},
           {720, 400, {720, 400}, IntegerFit{{0, 0, 720, 400}, {1, 1}}},
           // Not even a pixel a dot fits.
           {640, 400, {639, 480}, std::nullopt},
           {640, 400, {640, 399}, std::nullopt},
           {0, 0, {640, 480}, std::nullopt},
       }) {
    EXPECT_EQ(IntegerBox(c.rasterWidth, c.rasterHeight, c.window), c.fit)
        << c.rasterWidth << "x" << c.rasterHeight << " in " << c.window.width << "x" << c.window.height;
  }
}

// A raster of random dots in the sixteen colours.
pc::Raster RandomRaster(int width, int height, uint32_t seed) {
  static constexpr std::array<uint32_t, 16> kColours{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                     0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                     0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  std::mt19937 random(seed);
  pc::Raster raster{uint16_t(width), uint16_t(height), std::vector<uint32_t>(size_t(width) * size_t(height))};
  for (uint32_t& dot : raster.pixels) dot = kColours[random() % kColours.size()];
  return raster;
}

std::vector<uint32_t> ScaledWhole(const SharpScaler& scaler, const pc::Raster& raster, const Box& box) {
  std::vector<uint32_t> scaled(size_t(box.width) * size_t(box.height));
  scaler.Draw(raster, {0, 0, box.width, box.height}, scaled);
  return scaled;
}

struct ScalingCase {
  int rasterWidth;
  int rasterHeight;
  int windowWidth;
  int windowHeight;
};

// What the window showed when SDL's software renderer scaled every frame whole: the raster repeated to the
// multiple by nearest neighbour, then filtered linearly into the box.
TEST(SharpScaler, DrawsWhatSdlsOwnScalerMakesOfTheRepeatedRaster) {
  if (!SDL_HasSSE2()) GTEST_SKIP() << "the scaler follows SDL's SSE2 arithmetic";
  for (const ScalingCase& c : std::vector<ScalingCase>{
           {640, 400, 1280, 960},   // the VGA's picture in the first window on a 1920 by 1080 desktop
           {640, 200, 1000, 480},   // bars beside; 200 lines to 480
           {720, 400, 1920, 1080},  // full screen
           {640, 350, 333, 257},    // shrunk below the raster's size
           {640, 200, 641, 481},    // one pixel past a multiple
       }) {
    SCOPED_TRACE(testing::Message() << c.rasterWidth << "x" << c.rasterHeight << " in " << c.windowWidth << "x"
                                    << c.windowHeight);
    pc::Raster raster = RandomRaster(c.rasterWidth, c.rasterHeight, 7);
    const Box box = FourByThreeBox(c.windowWidth, c.windowHeight);
    const Multiple multiple = SharpMultiple(c.rasterWidth, c.rasterHeight, box, 8192);

    const auto surface = [](int width, int height, void* pixels = nullptr) {
      return pixels != nullptr ? SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, width * 4,
                                                                    SDL_PIXELFORMAT_ARGB8888)
                               : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    };
    SDL_Surface* dots = surface(c.rasterWidth, c.rasterHeight, raster.pixels.data());
    SDL_Surface* repeated = surface(c.rasterWidth * multiple.across, c.rasterHeight * multiple.down);
    SDL_Surface* filtered = surface(box.width, box.height);
    ASSERT_EQ(SDL_SoftStretch(dots, nullptr, repeated, nullptr), 0) << SDL_GetError();
    ASSERT_EQ(SDL_SoftStretchLinear(repeated, nullptr, filtered, nullptr), 0) << SDL_GetError();
    std::vector<uint32_t> expected;
    for (int y = 0; y < box.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(filtered->pixels) +
                                                          y * filtered->pitch);
      for (int x = 0; x < box.width; ++x) expected.push_back(row[x] & 0xFFFFFF);
    }
    SDL_FreeSurface(filtered);
    SDL_FreeSurface(repeated);
    SDL_FreeSurface(dots);

    const std::vector<uint32_t> scaled = ScaledWhole(SharpScaler(c.rasterWidth, c.rasterHeight, box, multiple),
                                                     raster, box);
    const auto differs = std::mismatch(scaled.begin(), scaled.end(), expected.begin()).first - scaled.begin();
    EXPECT_EQ(differs, scaled.end() - scaled.begin())
        << "pixel " << differs % box.width << "," << differs / box.width << " is " << std::hex
        << scaled[size_t(differs)] << " where SDL has " << expected[size_t(differs)];
  }
}

// The host draws again only what a changed area reaches: drawn over the old picture, it must give the new one,
// in every look.
TEST(LookScaler, ThePartThatAChangeReachesDrawnAloneCompletesTheNewPicture) {
  for (const Look look : {Look::sharp, Look::integer, Look::crt}) {
    for (const ScalingCase& c : std::vector<ScalingCase>{
             {640, 400, 1280, 960},
             {640, 200, 1000, 700},
             {640, 350, 333, 257},
             {160, 100, 2000, 1500},
         }) {
      SCOPED_TRACE(testing::Message() << "look " << int(look) << ", " << c.rasterWidth << "x" << c.rasterHeight
                                      << " in " << c.windowWidth << "x" << c.windowHeight);
      const pc::Raster before = RandomRaster(c.rasterWidth, c.rasterHeight, 1);
      pc::Raster after = before;
      // Single dots at the corners and edges, in the middle, and a block.
      const int right = c.rasterWidth - 1;
      const int bottom = c.rasterHeight - 1;
      for (const auto& [x, y] : {std::pair{0, 0}, std::pair{right, 0}, std::pair{0, bottom}, std::pair{right, bottom},
                                 std::pair{c.rasterWidth / 2, c.rasterHeight / 3}, std::pair{right, bottom / 2}}) {
        after.pixels[size_t(y) * after.width + size_t(x)] ^= 0xFFFFFF;
      }
      for (int y = 40; y < 60; ++y) {
        for (int x = 17; x < 50; ++x) after.pixels[size_t(y) * after.width + size_t(x)] = 0x55FF55;
      }
      const LookScaler scaler(look, {c.rasterWidth, c.rasterHeight}, {c.windowWidth, c.windowHeight}, 8192);
      const Box& box = scaler.box();

      pc::Raster patched = scaler.Drawn(before);
      for (const Box& area : ChangedAreas(before, after)) {
        const Box part = scaler.Reach(area);
        std::vector<uint32_t> scaled(size_t(part.width) * size_t(part.height));
        scaler.Draw(after, part, scaled);
        for (int y = 0; y < part.height; ++y) {
          std::copy_n(scaled.begin() + ptrdiff_t(y) * part.width, part.width,
                      patched.pixels.begin() + ptrdiff_t(part.y + y) * box.width + part.x);
        }
      }
      EXPECT_TRUE(patched.pixels == scaler.Drawn(after).pixels);
    }
  }
}

TEST(SharpScaler, ADotReachesOnlyThePixelsAroundIt) {
  // 640 by 200 in 1280 by 960: 1280 by 1000 repeated, shrunk down by 0.96, so a dot reaches 4.8 lines (5
  // where it blends at both ends) and exactly its own two pixels across.
  const SharpScaler scaler(640, 200, {0, 0, 1280, 960}, {2, 5});
  EXPECT_EQ(scaler.Reach({400, 150, 1, 1}), (Box{800, 720, 2, 5}));
  EXPECT_EQ(scaler.Reach({0, 0, 1, 1}), (Box{0, 0, 2, 5}));
  EXPECT_EQ(scaler.Reach({639, 199, 1, 1}), (Box{1278, 955, 2, 5}));
  EXPECT_EQ(scaler.Reach({0, 0, 640, 200}), (Box{0, 0, 1280, 960}));
  EXPECT_EQ(scaler.Reach({10, 10, 0, 5}), Box{});
}

}  // namespace
}  // namespace host
