// The whole display of each machine profile through the 100-row set-up, as the program drives it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "pc/machine.h"
#include "pc/video/colours.h"
#include "render_helpers.h"
#include "setup_sequences.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

struct PictureCase {
  const char* name;
  pc::Profile profile;
  bool safe;
  uint16_t width;
  uint16_t height;
  unsigned cellDots;  // the monitor's dots of one character cell; its left pixel takes 4 of them
  unsigned rowLines;  // the monitor's lines of one picture row
  double rate;
};

void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }

class AdapterPictureTest : public MachineTest, public ::testing::WithParamInterface<PictureCase> {
 protected:
  // Every dot of the raster against the test pattern; lines below the picture are black.
  void ExpectPattern() {
    const PictureCase& c = GetParam();
    pc::Raster raster;
    machine().display().Render(raster);
    ASSERT_EQ(raster.width, c.width);
    ASSERT_EQ(raster.height, c.height);
    for (unsigned y = 0; y < raster.height; ++y) {
      for (unsigned x = 0; x < raster.width; ++x) {
        const int pictureX = static_cast<int>(x / c.cellDots * 2 + (x % c.cellDots < 4 ? 0 : 1));
        const auto pictureY = static_cast<int>(y / c.rowLines);
        const uint32_t expected =
            pictureY < 100 ? pc::video::RgbiColour(video::PatternColour(pictureX, pictureY)) : video::kBlack;
        ASSERT_EQ(video::Dot(raster, x, y), expected) << "dot " << x << "," << y;
      }
    }
  }
};

TEST_P(AdapterPictureTest, HundredRowSetUpShowsThePictureAtTheMonitorsSize) {
  const PictureCase& c = GetParam();
  pc::Machine& m = Boot(video::Options(c.profile));
  video::Int10(0x0002);
  EXPECT_FALSE(m.display().ShowsPicture());

  video::SetUp100Rows(c.profile, c.safe);
  video::FillPattern();
  EXPECT_TRUE(m.display().ShowsPicture());
  EXPECT_NEAR(m.display().RefreshRate(), c.rate, 0.01);
  ExpectPattern();
  // Blinking is off: the bright backgrounds stay through the blink cycle.
  m.clock().Advance(static_cast<uint64_t>(16.5e6 / c.rate));
  ExpectPattern();
}

TEST_P(AdapterPictureTest, GridHoldsThePicturesColourNumbersWithTheStandardPalette) {
  const PictureCase& c = GetParam();
  pc::Machine& m = Boot(video::Options(c.profile));
  video::SetUp100Rows(c.profile, c.safe);
  video::FillPattern();
  pc::PictureGrid grid;
  m.display().RenderGrid(grid);
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 160; ++x) {
      ASSERT_EQ(grid.colours[static_cast<size_t>(y * 160 + x)], video::PatternColour(x, y)) << x << "," << y;
    }
  }
  for (uint8_t colour = 0; colour < 16; ++colour) EXPECT_EQ(grid.palette[colour], pc::video::RgbiColour(colour));
}

// 200-line adapters show 640 by 200; the MCGA scans its 200 lines twice; the VGA's 400 lines hold 100 rows of
// 4, in 8 dots or, with the safe set-up, in the BIOS's 9; the safe EGA keeps its 350 lines with the picture in
// the top 300. The EGA's 200-line timing runs on the 16 MHz clock of its 350-line mode.
INSTANTIATE_TEST_SUITE_P(Adapters, AdapterPictureTest,
                         ::testing::Values(PictureCase{"cga", pc::Profile::cga, false, 640, 200, 8, 2, 59.92},
                                           PictureCase{"cgasafe", pc::Profile::cga, true, 640, 200, 8, 2, 59.92},
                                           PictureCase{"pcjr", pc::Profile::pcjr, false, 640, 200, 8, 2, 59.92},
                                           PictureCase{"tandy1000", pc::Profile::tandy1000, false, 640, 200, 8, 2,
                                                       59.92},
                                           PictureCase{"tandysl", pc::Profile::tandySl, false, 640, 200, 8, 2, 59.92},
                                           PictureCase{"mcga", pc::Profile::mcga, false, 640, 400, 8, 4, 61.46},
                                           PictureCase{"ega", pc::Profile::ega, false, 640, 200, 8, 2, 68.04},
                                           PictureCase{"egasafe", pc::Profile::ega, true, 640, 350, 8, 3, 59.70},
                                           PictureCase{"vga", pc::Profile::vga, false, 640, 400, 8, 4, 78.85},
                                           PictureCase{"vgasafe", pc::Profile::vga, true, 720, 400, 9, 4, 70.09}),
                         [](const auto& info) { return std::string(info.param.name); });

class AdapterTest : public MachineTest {};

// Between the blanking and the unblanking the monitor is dark, on every adapter that has a way to blank.
TEST_F(AdapterTest, BlankedDisplayShowsBlackUntilUnblanked) {
  for (const pc::Profile profile : {pc::Profile::cga, pc::Profile::pcjr, pc::Profile::tandy1000, pc::Profile::mcga}) {
    SCOPED_TRACE(pc::InfoOf(profile).name);
    pc::Machine& m = Boot(video::Options(profile));
    video::Int10(0x0002);
    video::FillPattern();
    video::BlankDisplay(profile);
    video::Program100Rows(profile, false);
    pc::Raster raster;
    m.display().Render(raster);
    EXPECT_EQ(video::Dot(raster, 639, 199), video::kBlack);
    pc::PictureGrid grid;
    m.display().RenderGrid(grid);
    EXPECT_EQ(grid.palette[15], video::kBlack);
    video::UnblankDisplay(profile);
    m.display().Render(raster);
    EXPECT_EQ(video::Dot(raster, 0, raster.height - 1), video::kWhite);
  }
}

TEST_F(AdapterTest, NmiMaskReadsBackWhatWasWritten) {
  Boot();
  EXPECT_EQ(pc::In(0x70), 0x00);
  pc::Out(0x70, 0x8D);
  EXPECT_EQ(pc::In(0x70), 0x8D);
  pc::Out(0x70, pc::In(0x70) & 0x7F);
  EXPECT_EQ(pc::In(0x70), 0x0D);
}

TEST_F(AdapterTest, EveryProfileStartsInItsBiosTextModeOnABlackScreen) {
  for (const pc::ProfileInfo& info : pc::AllProfiles()) {
    SCOPED_TRACE(info.name);
    pc::Machine& m = Boot(video::Options(info.profile));
    EXPECT_FALSE(m.display().ShowsPicture());
    pc::Registers r{.ax = 0x0F00};
    pc::Interrupt(0x10, r);
    EXPECT_EQ(r.al(), info.profile == pc::Profile::mda ? 7 : 3);
    pc::Raster raster;
    m.display().Render(raster);
    EXPECT_EQ(raster.pixels.size(), size_t{raster.width} * raster.height);
    for (const uint32_t dot : raster.pixels) ASSERT_EQ(dot, video::kBlack);
  }
}

}  // namespace
}  // namespace test
