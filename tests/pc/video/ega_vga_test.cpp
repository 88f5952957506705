#include "pc/video/ega_vga.h"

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

class EgaVgaTest : public MachineTest {
 protected:
  pc::Raster Render() {
    pc::Raster raster;
    machine().display().Render(raster);
    return raster;
  }
};

// Clocking mode bit 0: 9-dot characters make the 80 columns 720 dots wide, 8-dot ones 640, on the EGA as on
// the VGA. The ninth dot of a line character repeats the eighth only where the mode turned line graphics on.
TEST_F(EgaVgaTest, SequencerChoosesEightOrNineDotCharacters) {
  for (const auto& [profile, ninthDot] :
       {std::pair{pc::Profile::vga, video::kYellow}, std::pair{pc::Profile::ega, video::kBlack}}) {
    SCOPED_TRACE(pc::InfoOf(profile).name);
    Boot(video::Options(profile));
    PutCell(pc::VideoMemory(), 0, 1, 0xDB, 0x0E);
    pc::OutWord(0x3C4, 0x0001);
    pc::Raster raster = Render();
    EXPECT_EQ(raster.width, 720);
    EXPECT_EQ(Dot(raster, 8, 0), video::kBlack);
    EXPECT_EQ(Dot(raster, 9, 0), video::kYellow);
    EXPECT_EQ(Dot(raster, 16, 0), video::kYellow);
    EXPECT_EQ(Dot(raster, 17, 0), ninthDot);
    pc::OutWord(0x3C4, 0x0101);
    raster = Render();
    EXPECT_EQ(raster.width, 640);
    EXPECT_EQ(Dot(raster, 8, 0), video::kYellow);
    EXPECT_EQ(Dot(raster, 15, 0), video::kYellow);
    EXPECT_EQ(Dot(raster, 16, 0), video::kBlack);
  }
}

TEST_F(EgaVgaTest, VgaSequencerCanTurnTheScreenOff) {
  Boot(video::Options(pc::Profile::vga));
  PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x0E);
  pc::OutWord(0x3C4, 0x2001);
  EXPECT_EQ(Dot(Render(), 0, 0), video::kBlack);
  pc::OutWord(0x3C4, 0x0001);
  EXPECT_EQ(Dot(Render(), 0, 0), video::kYellow);
}

TEST_F(EgaVgaTest, PaletteRegistersMapAttributesToSixBitColours) {
  for (const pc::Profile profile : {pc::Profile::ega, pc::Profile::vga}) {
    Boot(video::Options(profile));
    PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x06);
    EXPECT_EQ(Dot(Render(), 0, 0), video::kBrown) << pc::InfoOf(profile).name;
    video::Int10(0x1000, 0x0606);  // dark yellow: primary red and green
    EXPECT_EQ(Dot(Render(), 0, 0), 0xAAAA00u) << pc::InfoOf(profile).name;
    video::Int10(0x1000, 0x2706);  // secondary red, primary red, green and blue
    EXPECT_EQ(Dot(Render(), 0, 0), 0xFFAAAAu) << pc::InfoOf(profile).name;
  }
}

TEST_F(EgaVgaTest, IntensityCallSwitchesBetweenBlinkingAndBrightBackgrounds) {
  for (const pc::Profile profile : {pc::Profile::ega, pc::Profile::vga}) {
    pc::Machine& m = Boot(video::Options(profile));
    PutCell(pc::VideoMemory(), 0, 0, 0xDD, 0x9E);
    m.clock().Advance(static_cast<uint64_t>(16e6 / m.display().RefreshRate()) + 1);
    EXPECT_EQ(Dot(Render(), 0, 0), video::kBlue) << pc::InfoOf(profile).name;
    video::Int10(0x1003, 0x0000);
    EXPECT_EQ(Dot(Render(), 0, 0), video::kYellow) << pc::InfoOf(profile).name;
    EXPECT_EQ(Dot(Render(), 7, 0), video::kLightBlue) << pc::InfoOf(profile).name;
    video::Int10(0x1003, 0x0001);
    EXPECT_EQ(Dot(Render(), 0, 0), video::kBlue) << pc::InfoOf(profile).name;
  }
}

// The 8 by 8 set goes into the first eight lines of each character; the character height stays, and the
// lines below keep the taller set that the mode set loaded.
TEST_F(EgaVgaTest, RomFontLoadReplacesTheTopEightLinesOfTheBlock) {
  pc::Machine& m = Boot(video::Options(pc::Profile::vga));
  PutCell(pc::VideoMemory(), 0, 0, 'A', 0x0F);
  video::Int10(0x1102, 0x0000);
  const pc::Raster raster = Render();
  EXPECT_EQ(raster.height, 400);
  EXPECT_FALSE(m.display().ShowsPicture());
  for (unsigned line = 0; line < 16; ++line) {
    const uint8_t expected = line < 8 ? pc::video::RomGlyphLine('A', line, 8) : pc::video::RomGlyphLine('A', line, 16);
    for (unsigned dot = 0; dot < 8; ++dot) {
      const bool ink = (expected >> (7 - dot) & 1) != 0;
      EXPECT_EQ(Dot(raster, dot, line), ink ? video::kWhite : video::kBlack) << line << "," << dot;
    }
  }
  // Into another block it changes nothing on the screen.
  Boot(video::Options(pc::Profile::vga));
  PutCell(pc::VideoMemory(), 0, 0, 'A', 0x0F);
  pc::Raster before = Render();
  video::Int10(0x1102, 0x0001);
  EXPECT_EQ(Render().pixels, before.pixels);
}

TEST_F(EgaVgaTest, VgaCharacterHeightIsTheOneTimingRegisterTheSetUpChanges) {
  pc::Machine& m = Boot(video::Options(pc::Profile::vga));
  video::WriteRun(0x3D4, video::kVgaCrtcRun);
  EXPECT_NEAR(m.display().RefreshRate(), 70.09, 0.01);
  pc::Raster raster = Render();
  EXPECT_EQ(raster.height, 400);
  EXPECT_TRUE(m.display().ShowsPicture());
  // The same run on an EGA reprograms its whole frame.
  Boot(video::Options(pc::Profile::ega));
  video::WriteRun(0x3D4, video::kVgaCrtcRun);
  EXPECT_EQ(Render().height, 400);
  EXPECT_NEAR(machine().display().RefreshRate(), 16.257e6 / (97 * 8) / 449, 0.01);
}

TEST_F(EgaVgaTest, MonochromeModeMovesTheCrtcToTheMonochromePorts) {
  Boot(video::Options(pc::Profile::vga));
  video::Int10(0x0007);
  PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x0F);
  EXPECT_EQ(Dot(Render(), 0, 0), video::kWhite);
  pc::OutWord(0x3D4, 0x0109);
  EXPECT_FALSE(machine().display().ShowsPicture());
  pc::OutWord(0x3B4, 0x0109);
  EXPECT_TRUE(machine().display().ShowsPicture());
}

}  // namespace
}  // namespace test
