/*
 * Drives the CGA, MCGA and monochrome adapters through their ports and BIOS calls and reads single
 * dots of the rendered picture to see the effect. A test boots a profile, puts one or a few
 * character cells into video memory, changes a setting and renders again. The cells are mostly the
 * full block 0xDB, which shows the foreground, or the left half block 0xDD, which shows the
 * foreground at dot 0 and the background at dot 7.
 */
#include "pc/video/cga.h"

#include <gtest/gtest.h>

#include "pc/machine.h"
#include "pc/video/rom_font.h"
#include "render_helpers.h"
#include "setup_sequences.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

using video::Dot;
using video::PutCell;

class CgaTest : public MachineTest {
 protected:
  // Renders into a new raster at the current emulated time, so a call after a port write or a
  // clock advance shows its effect.
  pc::Raster Render() {
    pc::Raster raster;
    machine().display().Render(raster);
    return raster;
  }
};

TEST_F(CgaTest, ModeControlTurnsTheVideoOffAndOn) {
  Boot(video::Options(pc::Profile::cga));
  PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x0E);
  // 0x21 is 0x29 without bit 3, the video enable. The picture keeps its size and only turns black.
  pc::Out(0x3D8, 0x21);
  pc::Raster raster = Render();
  EXPECT_EQ(raster.width, 640);
  EXPECT_EQ(raster.height, 200);
  EXPECT_EQ(Dot(raster, 0, 0), video::kBlack);
  pc::Out(0x3D8, 0x29);
  EXPECT_EQ(Dot(Render(), 0, 0), video::kYellow);
}

// Bit 5 of the mode control: blinking, or all 16 colours as backgrounds.
TEST_F(CgaTest, ModeControlChoosesBlinkingOrBrightBackgrounds) {
  pc::Machine& m = Boot(video::Options(pc::Profile::cga));
  PutCell(pc::VideoMemory(), 0, 0, 0xDD, 0x9E);  // yellow on blue, blinking or on light blue
  // Sixteen frames in microseconds, rounded up, which takes the blink from its shown half to its
  // hidden half or back.
  const uint64_t halfCycle = static_cast<uint64_t>(16e6 / m.display().RefreshRate()) + 1;

  pc::Out(0x3D8, 0x29);
  EXPECT_EQ(Dot(Render(), 0, 0), video::kYellow);
  EXPECT_EQ(Dot(Render(), 7, 0), video::kBlue);
  m.clock().Advance(halfCycle);
  EXPECT_EQ(Dot(Render(), 0, 0), video::kBlue);
  m.clock().Advance(halfCycle);
  EXPECT_EQ(Dot(Render(), 0, 0), video::kYellow);

  // Moves into the hidden half first: with blinking still on, dot 0 would be blue here, so yellow
  // proves that clearing bit 5 stopped it.
  m.clock().Advance(halfCycle);
  pc::Out(0x3D8, 0x09);
  EXPECT_EQ(Dot(Render(), 0, 0), video::kYellow);
  EXPECT_EQ(Dot(Render(), 7, 0), video::kLightBlue);
}

// Bit 0 of the mode control: the 80-column clock. Without it the 6845's 80 characters are twice as wide and
// the line twice as long.
TEST_F(CgaTest, ModeControlSetsTheCharacterClock) {
  pc::Machine& m = Boot(video::Options(pc::Profile::cga));
  PutCell(pc::VideoMemory(), 0, 0, 0xDD, 0x1E);
  pc::Out(0x3D8, 0x28);
  const pc::Raster raster = Render();
  EXPECT_EQ(raster.width, 1280);
  // The cell is now 16 dots wide, so its left half reaches dot 7 and the background starts at dot
  // 8.
  EXPECT_EQ(Dot(raster, 7, 0), video::kYellow);
  EXPECT_EQ(Dot(raster, 8, 0), video::kBlue);
  // Twice the line length with the same number of lines halves the frame rate.
  EXPECT_NEAR(m.display().RefreshRate(), 59.92 / 2, 0.01);
}

TEST_F(CgaTest, EgaAndVgaHaveNoModeControlPort) {
  for (const pc::Profile profile : {pc::Profile::ega, pc::Profile::vga}) {
    Boot(video::Options(profile));
    PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x0E);
    // On a CGA this would clear the video enable and blacken the dot; here it has to change
    // nothing.
    pc::Out(0x3D8, 0x00);
    EXPECT_EQ(Dot(Render(), 0, 0), video::kYellow) << pc::InfoOf(profile).name;
  }
}

TEST_F(CgaTest, TheCgaHasNoIntensityCallButTheMcgaHas) {
  for (const auto& [profile, bright] : {std::pair{pc::Profile::cga, false}, std::pair{pc::Profile::mcga, true}}) {
    Boot(video::Options(profile));
    PutCell(pc::VideoMemory(), 0, 0, 0xDD, 0x9E);
    // Function 10h, subfunction 03h with 0 asks for bright backgrounds instead of blinking. Where
    // the call is missing, attribute 0x9E keeps its plain blue background.
    video::Int10(0x1003, 0x0000);
    EXPECT_EQ(Dot(Render(), 7, 0), bright ? video::kLightBlue : video::kBlue) << pc::InfoOf(profile).name;
  }
}

// The MCGA shows each of its 200 CRTC lines twice, each time with the next line of its 16-line font.
TEST_F(CgaTest, McgaScansItsLinesTwiceFromATallFont) {
  Boot(video::Options(pc::Profile::mcga));
  PutCell(pc::VideoMemory(), 0, 0, 'T', 0x0F);
  const pc::Raster raster = Render();
  ASSERT_EQ(raster.width, 640);
  ASSERT_EQ(raster.height, 400);
  for (unsigned line = 0; line < 16; ++line) {
    for (unsigned dot = 0; dot < 8; ++dot) {
      // Bit 7 of a glyph line is its leftmost dot.
      const bool ink = (pc::video::RomGlyphLine('T', line, 16) >> (7 - dot) & 1) != 0;
      EXPECT_EQ(Dot(raster, dot, line), ink ? video::kWhite : video::kBlack) << line << "," << dot;
    }
  }
}

TEST_F(CgaTest, MonochromeAdapterAnswersAtItsOwnPorts) {
  pc::Machine& m = Boot(video::Options(pc::Profile::mda));
  PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x07);
  PutCell(pc::VideoMemory(), 0, 1, 0xDB, 0x0F);
  PutCell(pc::VideoMemory(), 0, 2, 0x20, 0x70);
  pc::Raster raster = Render();
  EXPECT_EQ(raster.width, 720);
  EXPECT_EQ(raster.height, 350);
  EXPECT_EQ(Dot(raster, 8, 0), video::kGrey);  // the line character's ninth dot
  EXPECT_EQ(Dot(raster, 9, 0), video::kWhite);
  EXPECT_EQ(Dot(raster, 18, 0), video::kGrey);  // reverse video
  EXPECT_FALSE(m.display().ShowsPicture());

  pc::Out(0x3D8, 0x00);  // the colour ports are not there
  // Low byte 9 is the register, high byte 1 its value: rows of two lines. Sent to the colour port
  // it does nothing; the same word at 0x3B4 below makes the display count as showing the picture.
  pc::OutWord(0x3D4, 0x0109);
  EXPECT_EQ(Dot(Render(), 0, 0), video::kGrey);
  pc::OutWord(0x3B4, 0x0109);
  EXPECT_TRUE(m.display().ShowsPicture());
  pc::Out(0x3B8, 0x21);
  EXPECT_EQ(Dot(Render(), 0, 0), video::kBlack);
}

}  // namespace
}  // namespace test
