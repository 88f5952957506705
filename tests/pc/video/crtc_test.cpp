/*
 * Checks the two CRTC models by their registers and then the timing they give a whole machine. The
 * register tests load a BIOS mode, write single registers and compare the derived counts, such as
 * lines, rows and sync position. The status port tests boot a profile and step the emulated clock
 * to chosen points of a frame, where the retrace bits must match the adapter's own line and dot
 * counts.
 */
#include "pc/video/crtc.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "pc/machine.h"
#include "setup_sequences.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

// Indexed by register number. Register 0x11 holds 0x8E, whose bit 7 protects registers 0 to 7 on
// the VGA, so loading this table switches the protection on.
constexpr std::array<uint8_t, 25> kVgaMode3{0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                            0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                            0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};

// Select has to come first: Write goes to the register chosen last.
void WriteRegister(pc::video::EgaVgaCrtc& crtc, uint8_t index, uint8_t value) {
  crtc.Select(index);
  crtc.Write(value);
}

TEST(EgaVgaCrtc, VgaKeepsTheTimingRegistersWhileTheirProtectionIsOn) {
  pc::video::EgaVgaCrtc crtc(true);
  crtc.Load(kVgaMode3);
  for (uint8_t index = 0; index <= 6; ++index) WriteRegister(crtc, index, 0x11);
  // The loaded 0x1F loses only bit 4 and becomes 0x0F. The other bits are the high bits of
  // vertical counters, so the 449 and 400 lines below stay as they were.
  WriteRegister(crtc, 7, 0x00);  // only the line compare bit (4) gets through
  WriteRegister(crtc, 9, 0x43);
  for (uint8_t index = 0; index <= 6; ++index) EXPECT_EQ(crtc.Register(index), kVgaMode3[index]) << int{index};
  EXPECT_EQ(crtc.Register(7), 0x0F);
  EXPECT_EQ(crtc.Register(9), 0x43);
  EXPECT_EQ(crtc.TotalLines(), 449u);
  EXPECT_EQ(crtc.DisplayedLines(), 400u);

  // Clears bit 7 of the protecting register, which is itself open to writes, and register 6 then
  // takes its new value.
  WriteRegister(crtc, 0x11, 0x0E);
  WriteRegister(crtc, 6, 0x11);
  EXPECT_EQ(crtc.Register(6), 0x11);
}

TEST(EgaVgaCrtc, EgaHasNoProtection) {
  pc::video::EgaVgaCrtc crtc(false);
  crtc.Load(kVgaMode3);
  WriteRegister(crtc, 0, 0x70);
  WriteRegister(crtc, 7, 0x11);
  EXPECT_EQ(crtc.Register(0), 0x70);
  EXPECT_EQ(crtc.Register(7), 0x11);
}

TEST(EgaVgaCrtc, CountersTakeTheirHighBitsFromTheOverflowRegister) {
  pc::video::EgaVgaCrtc vga(true);
  vga.Load(kVgaMode3);
  // Register 0 holds 95; the VGA adds 5 and the EGA 2, hence 100 here and 97 below.
  EXPECT_EQ(vga.CharsPerLine(), 100u);
  // 0x9C is 156, and bit 2 of the overflow register adds 256. The sync ends when the low four bits
  // of the line reach 0xE, two lines after 412.
  EXPECT_EQ(vga.VsyncStart(), 412u);
  EXPECT_EQ(vga.VsyncLines(), 2u);
  EXPECT_EQ(vga.RowBytes(), 160u);
  // The EGA has no ninth bits: the same values count shorter.
  pc::video::EgaVgaCrtc ega(false);
  ega.Load(kVgaMode3);
  EXPECT_EQ(ega.CharsPerLine(), 97u);
  EXPECT_EQ(ega.TotalLines(), 449u);
  // Lifts the protection, without which the overflow write that follows would not reach the VGA's
  // counters. The EGA needs no such step.
  WriteRegister(vga, 0x11, 0x00);
  WriteRegister(vga, 7, 0x3F);
  WriteRegister(ega, 7, 0x3F);
  // Bits 0 and 5 of 0x3F add 0x100 and 0x200 to the 0xBF of register 6; the EGA takes only the
  // first.
  EXPECT_EQ(vga.TotalLines(), 0x3BFu + 2);
  EXPECT_EQ(ega.TotalLines(), 0x1BFu + 2);
}

TEST(Mc6845, TheHundredRowValuesMakeTheSameFrameAsTheBiosTwentyFiveRows) {
  pc::video::Mc6845 crtc;
  crtc.Load(std::array<uint8_t, 10>{0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07}, 6, 7);
  // 32 rows of 8 lines and 6 extra lines make 262; 25 of the rows are displayed, 200 lines.
  EXPECT_EQ(crtc.TotalLines(), 262u);
  EXPECT_EQ(crtc.Rows() * crtc.CharHeight(), 200u);
  for (const uint16_t pair : video::kCrtc100RowPairs) {
    // The low byte is the register index and the high byte its value, the order in which a word
    // write reaches an index and data port pair.
    crtc.Select(static_cast<uint8_t>(pair));
    crtc.Write(static_cast<uint8_t>(pair >> 8));
  }
  EXPECT_EQ(crtc.TotalLines(), 262u);
  EXPECT_EQ(crtc.Rows(), 100u);
  EXPECT_EQ(crtc.CharHeight(), 2u);
  EXPECT_EQ(crtc.Rows() * crtc.CharHeight(), 200u);
  EXPECT_EQ(crtc.VsyncLine(), 224u);
}

struct RetraceCase {
  const char* name;
  pc::Profile profile;
  double rate;
  double syncStartMicros;  // from the start of the frame
  double syncMicros;
};

class StatusPortTest : public MachineTest, public ::testing::WithParamInterface<RetraceCase> {
 protected:
  // The status port as read at emulated time `at` (the read itself costs a microsecond).
  uint8_t StatusAt(double at) {
    pc::Machine& m = machine();
    const auto target = static_cast<uint64_t>(std::llround(at));
    // Stops one microsecond early to allow for the read. The subtraction is unsigned, so calls
    // must go forward in time: a target not later than the present would wrap to a huge advance.
    m.clock().Advance(target - 1 - m.clock().Now());
    return pc::In(GetParam().profile == pc::Profile::mda ? 0x3BA : 0x3DA);
  }
};

TEST_P(StatusPortTest, VerticalRetraceFollowsTheAdaptersOwnFrame) {
  const RetraceCase& c = GetParam();
  pc::Machine& m = Boot(video::Options(c.profile));
  EXPECT_NEAR(m.display().RefreshRate(), c.rate, 0.01);
  const double frame = 1e6 / m.display().RefreshRate();
  // Frame 1000 shows up drift. A CGA frame lasts about 16688.15 us; counted as 16688 it would be
  // some 150 us off by then, far beyond the margins of 2 us used here.
  for (const int n : {0, 1, 1000}) {
    const double start = n * frame;
    SCOPED_TRACE(n);
    EXPECT_EQ(StatusAt(start + 2), 0x00);  // the first displayed dots
    // Bit 3 is the vertical retrace and bit 0 is set while no dots are displayed. Only bit 3 is
    // checked before the sync; during it both are set, and after it bit 0 stays on because the
    // next frame has not begun.
    EXPECT_EQ(StatusAt(start + c.syncStartMicros - 2) & 0x08, 0x00);
    EXPECT_EQ(StatusAt(start + c.syncStartMicros + 2), 0x09);
    EXPECT_EQ(StatusAt(start + c.syncStartMicros + c.syncMicros - 2), 0x09);
    EXPECT_EQ(StatusAt(start + c.syncStartMicros + c.syncMicros + 2), 0x01);
  }
}

// CGA-class boards: 16 lines of sync from row 28 of 8 lines, 63.7 us a line. VGA: lines 412 and 413 of 31.8 us.
// EGA: 13 lines from line 350 of 45.8 us. MDA: 16 lines from row 25 of 14 lines, 54.3 us a line.
INSTANTIATE_TEST_SUITE_P(
    Profiles, StatusPortTest,
    ::testing::Values(RetraceCase{"cga", pc::Profile::cga, 59.92, 224 * 912 / 14.31818, 16 * 912 / 14.31818},
                      RetraceCase{"tandy1000", pc::Profile::tandy1000, 59.92, 224 * 912 / 14.31818,
                                  16 * 912 / 14.31818},
                      RetraceCase{"vga", pc::Profile::vga, 70.09, 412 * 900 / 28.322, 2 * 900 / 28.322},
                      RetraceCase{"ega", pc::Profile::ega, 59.70, 350 * 744 / 16.257, 13 * 744 / 16.257},
                      RetraceCase{"mda", pc::Profile::mda, 49.82, 350 * 882 / 16.257, 16 * 882 / 16.257}),
    [](const auto& info) { return std::string(info.param.name); });

class CrtcFrameTest : public MachineTest {};

TEST_F(CrtcFrameTest, TheHundredRowSetUpKeepsTheCgaFrame) {
  pc::Machine& m = Boot(video::Options(pc::Profile::cga));
  video::SetUp100Rows(pc::Profile::cga);
  // The same rate as the CGA's text mode has in the table above, now after the set-up on a booted
  // machine.
  EXPECT_NEAR(m.display().RefreshRate(), 59.92, 0.01);
}

}  // namespace
}  // namespace test
