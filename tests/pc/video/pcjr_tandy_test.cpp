#include "pc/video/pcjr_tandy.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "pc/machine.h"
#include "render_helpers.h"
#include "setup_sequences.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

using video::Dot;
using video::PutCell;

class PcjrTandyTest : public MachineTest {
 protected:
  uint32_t FirstDot(unsigned x = 0) {
    pc::Raster raster;
    machine().display().Render(raster);
    return Dot(raster, x, 0);
  }
  void GateArray(std::initializer_list<uint8_t> writes) {
    pc::In(0x3DA);
    for (const uint8_t value : writes) pc::Out(0x3DA, value);
  }
};

TEST_F(PcjrTandyTest, PcjrGateArrayRegisterZeroEnablesTheVideo) {
  Boot(video::Options(pc::Profile::pcjr));
  PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x0E);
  GateArray({0x00, 0x01});
  EXPECT_EQ(FirstDot(), video::kBlack);
  GateArray({0x00, 0x09});
  EXPECT_EQ(FirstDot(), video::kYellow);
}

TEST_F(PcjrTandyTest, PcjrGateArrayRegisterThreeBlinks) {
  pc::Machine& m = Boot(video::Options(pc::Profile::pcjr));
  PutCell(pc::VideoMemory(), 0, 0, 0xDD, 0x9E);
  const uint64_t halfCycle = static_cast<uint64_t>(16e6 / m.display().RefreshRate()) + 1;
  m.clock().Advance(halfCycle);
  EXPECT_EQ(FirstDot(), video::kBlue);  // the BIOS leaves blinking on
  GateArray({0x03, 0x00});
  EXPECT_EQ(FirstDot(), video::kYellow);
  EXPECT_EQ(FirstDot(7), video::kLightBlue);
  GateArray({0x03, 0x02});
  EXPECT_EQ(FirstDot(), video::kBlue);
}

// The writes alternate between address and value whatever they are; only a read of 3DAh brings the toggle back
// to the address.
TEST_F(PcjrTandyTest, PcjrGateArrayToggleIsResetOnlyByReadingThePort) {
  Boot(video::Options(pc::Profile::pcjr));
  PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x0E);
  GateArray({0x03});        // register 3 addressed, its value never written
  GateArray({0x00, 0x01});  // the read started over: register 0 := 01, video off
  EXPECT_EQ(FirstDot(), video::kBlack);
  pc::Out(0x3DA, 0x00);  // without a read the toggle goes on: an address...
  pc::Out(0x3DA, 0x09);  // ...and its value, video on
  EXPECT_EQ(FirstDot(), video::kYellow);
  pc::Out(0x3DA, 0x03);  // an address left without its value
  pc::Out(0x3DA, 0x00);  // so this is register 3's value, not an address
  pc::Out(0x3DA, 0x01);  // and this the address of register 1: register 0 keeps the video on
  EXPECT_EQ(FirstDot(), video::kYellow);
}

TEST_F(PcjrTandyTest, PcjrHasNoModeControlPort) {
  Boot(video::Options(pc::Profile::pcjr));
  PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x0E);
  pc::Out(0x3D8, 0x00);
  EXPECT_EQ(FirstDot(), video::kYellow);
}

TEST_F(PcjrTandyTest, PaletteRegistersRecolourTheAttributes) {
  Boot(video::Options(pc::Profile::pcjr));
  PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x0E);
  GateArray({0x1E, 0x06});
  EXPECT_EQ(FirstDot(), video::kBrown);
  GateArray({0x01, 0x07});  // the mask leaves colour 6 of 14
  EXPECT_EQ(FirstDot(), video::kBrown);

  Boot(video::Options(pc::Profile::tandy1000));
  PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x0E);
  pc::Out(0x3DA, 0x1E);
  pc::Out(0x3DE, 0x06);
  EXPECT_EQ(FirstDot(), video::kBrown);
  video::Int10(0x0003);  // the mode set loads the identity palette again
  PutCell(pc::VideoMemory(), 0, 0, 0xDB, 0x0E);
  EXPECT_EQ(FirstDot(), video::kYellow);
}

TEST_F(PcjrTandyTest, TandyBlinksThroughItsModeControlPort) {
  for (const pc::Profile profile : {pc::Profile::tandy1000, pc::Profile::tandySl}) {
    pc::Machine& m = Boot(video::Options(profile));
    PutCell(pc::VideoMemory(), 0, 0, 0xDD, 0x9E);
    m.clock().Advance(static_cast<uint64_t>(16e6 / m.display().RefreshRate()) + 1);
    EXPECT_EQ(FirstDot(), video::kBlue) << pc::InfoOf(profile).name;
    pc::Out(0x3D8, 0x09);
    EXPECT_EQ(FirstDot(), video::kYellow) << pc::InfoOf(profile).name;
    pc::Out(0x3D8, 0x01);
    EXPECT_EQ(FirstDot(), video::kBlack) << pc::InfoOf(profile).name;
  }
}

// BIOS mode 8, the 160 by 200 picture: every picture row is written to both banks and shows on two lines.
TEST_F(PcjrTandyTest, ModeEightShowsTheSixteenColourPicture) {
  for (const pc::Profile profile : {pc::Profile::pcjr, pc::Profile::tandy1000, pc::Profile::tandySl}) {
    SCOPED_TRACE(pc::InfoOf(profile).name);
    pc::Machine& m = Boot(video::Options(profile));
    const pc::DisplayMemory memory = pc::VideoMemory();
    memory[5000] = 0x33;
    video::Int10(0x0008);
    EXPECT_EQ(memory[5000], 0x00);
    pc::Registers r{.ax = 0x0F00};
    pc::Interrupt(0x10, r);
    EXPECT_EQ(r.ax, 0x1408);
    EXPECT_TRUE(m.display().ShowsPicture());
    EXPECT_NEAR(m.display().RefreshRate(), 59.92, 0.01);

    for (const uint32_t bank : {0x0000u, 0x2000u}) {
      memory[bank + 50 * 80 + 1] = 0x9C;  // picture pixels (2, 50) light blue and (3, 50) light red
    }
    pc::Raster raster;
    m.display().Render(raster);
    ASSERT_EQ(raster.width, 640);
    ASSERT_EQ(raster.height, 200);
    for (const unsigned line : {100u, 101u}) {
      EXPECT_EQ(video::Dot(raster, 8, line), video::kLightBlue);
      EXPECT_EQ(video::Dot(raster, 15, line), 0xFF5555u);
      EXPECT_EQ(video::Dot(raster, 16, line), video::kBlack);
    }
    pc::PictureGrid grid;
    m.display().RenderGrid(grid);
    EXPECT_EQ(grid.colours[50 * 160 + 2], 9);
    EXPECT_EQ(grid.colours[50 * 160 + 3], 12);

    video::Int10(0x0003);
    EXPECT_FALSE(m.display().ShowsPicture());
  }
}

// The graphics are on only while the graphics bit and the 16-colour bit both are.
TEST_F(PcjrTandyTest, SixteenColourGraphicsFollowTheirRegisters) {
  Boot(video::Options(pc::Profile::pcjr));
  video::Int10(0x0008);
  GateArray({0x00, 0x08});
  EXPECT_FALSE(machine().display().ShowsPicture());
  GateArray({0x00, 0x1A});
  EXPECT_TRUE(machine().display().ShowsPicture());

  Boot(video::Options(pc::Profile::tandy1000));
  video::Int10(0x0008);
  pc::Out(0x3DA, 0x03);
  pc::Out(0x3DE, 0x00);
  EXPECT_FALSE(machine().display().ShowsPicture());
  pc::Out(0x3DE, 0x14);
  EXPECT_TRUE(machine().display().ShowsPicture());
  pc::Out(0x3D8, 0x08);
  EXPECT_FALSE(machine().display().ShowsPicture());
}

}  // namespace
}  // namespace test
