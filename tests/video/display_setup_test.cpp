// The general edition's video start-up and display set-up.

#include "video/video_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pc/bus.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "support/machine_fixture.h"
#include "video/adapter.h"
#include "video/display_mode.h"
#include "video/picture.h"

namespace test {
namespace {

using Kind = pc::BusEvent::Kind;

// A bus event written the short way: ports with their byte, or a software interrupt with its AX and BX.
struct Step {
  Kind kind;
  // For an interrupt this holds its number, 10h for the video BIOS. Fields that a kind does not
  // use stay 0, because the comparison covers all of them.
  uint16_t port = 0;
  uint8_t value = 0;
  uint16_t ax = 0;
  uint16_t bx = 0;
  bool operator==(const Step&) const = default;
};
Step Out(uint16_t port, uint8_t value) { return {Kind::out, port, value}; }
Step In(uint16_t port) { return {Kind::in, port}; }
Step Int10(uint16_t ax, uint16_t bx = 0) { return {Kind::interrupt, 0x10, 0, ax, bx}; }
const Step CLI{Kind::cli};
const Step STI{Kind::sti};

// Times are dropped, so the tests compare the order and content of the events but not their pace.
std::vector<Step> Steps(const std::vector<pc::BusEvent>& events) {
  std::vector<Step> steps;
  for (const pc::BusEvent& event : events) {
    // What a read gives back belongs to the device; what the program does with it is checked below.
    const uint8_t value = event.kind == Kind::in ? 0 : event.value;
    steps.push_back({event.kind, event.port, value, event.ax, event.bx});
  }
  return steps;
}

// The 16-bit CRTC and sequencer writes of a table, as the two byte writes of an 8-bit bus.
void AddWord(std::vector<Step>& steps, uint16_t port, uint8_t index, uint8_t value) {
  steps.push_back(Out(port, index));
  steps.push_back(Out(static_cast<uint16_t>(port + 1), value));
}

// Both are a read followed by a write that changes bit 7 alone: FFh read back becomes 7Fh when
// cleared and stays FFh when set. Enter reduces the recorded writes to these two values, so bit 7
// is all that is compared.
std::vector<Step> NmiMaskCleared() { return {In(0x70), Out(0x70, 0x7F)}; }
std::vector<Step> NmiMaskSet() { return {In(0x70), Out(0x70, 0xFF)}; }

class DisplaySetupTest : public MachineTest {
 protected:
  // Enters graphics on `code` with the command line `tail` and answers what the program did on the bus from the
  // mode set on.
  std::vector<Step> Enter(uint16_t code, std::string tail = {}) {
    // A fresh machine for each call lets one test enter graphics several times without the earlier
    // set-up showing through.
    pc::MachineOptions options;
    options.commandTail = std::move(tail);
    Boot(std::move(options));
    // The NMI mask port reads back 0xFF on this machine, whatever the device behind it does with writes.
    std::vector<Step> steps;
    Run([&] {
      // Set by hand, so the path taken depends on the code passed in and not on the hardware of
      // the booted machine.
      adapter = code;
      AllocatePixelBuffers();
      const pc::BusRecorder bus(machine().bus());
      EnterGraphics();
      // Copied before LeaveGraphics, whose own mode set would otherwise end up in the list.
      steps = Steps(bus.Events());
      // The NMI port keeps what it read; normalise the written values to the read ones.
      for (size_t i = 0; i + 1 < steps.size(); ++i) {
        // Reads were stored with value 0, which is why they equal In(0x70). Writing the bound as i
        // + 1 < size also keeps an empty list from wrapping below zero.
        if (steps[i] == In(0x70) && steps[i + 1].kind == Kind::out && steps[i + 1].port == 0x70) {
          steps[i + 1].value = (steps[i + 1].value & 0x80) != 0 ? 0xFF : 0x7F;
        }
      }
      LeaveGraphics();
      FreePixelBuffers();
    });
    return steps;
  }
};

// Lets single steps in braces alternate with the sequences built by helpers, keeping the order in
// which they are given.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> joined;
  for (const std::vector<Step>& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// The 6845's vertical registers: 7Fh is 128 rows in total, 64h shows 100 of them, 70h puts the
// sync at row 112, and 1 in register 9 makes a row two scan lines high, so 100 rows fill 200
// lines.
std::vector<Step> Crtc100Rows() {
  std::vector<Step> steps;
  AddWord(steps, 0x3D4, 4, 0x7F);
  AddWord(steps, 0x3D4, 6, 0x64);
  AddWord(steps, 0x3D4, 7, 0x70);
  AddWord(steps, 0x3D4, 9, 0x01);
  return steps;
}

// Bit 3 of port 3D8h enables the picture: 01h switches it off before the CRTC is changed and 09h
// brings it back afterwards. Interrupts are off in between, and the NMI mask is changed just
// inside that span.
TEST_F(DisplaySetupTest, CgaIsBlankedProgrammedAndUnblankedThroughItsModeControl) {
  const std::vector<Step> expected = Join({
      {Int10(0x0F00), Int10(0x0002)},
      {Out(0x3D8, 0x01), CLI},
      NmiMaskCleared(),
      Crtc100Rows(),
      NmiMaskSet(),
      {STI, Out(0x3D8, 0x09)},
  });
  EXPECT_EQ(Enter(ADAPTER_CGA), expected);
}

// Reading 3DAh resets the gate array to expect a register number, after which writes alternate
// number and value. Register 0 gets 00h before the CRTC writes and 08h, its picture enable bit,
// after them; register 3 then gets 00h.
TEST_F(DisplaySetupTest, PcjrIsFramedByItsGateArray) {
  const std::vector<Step> expected = Join({
      {Int10(0x0F00), Int10(0x0002)},
      {In(0x3DA), Out(0x3DA, 0x00), Out(0x3DA, 0x00), CLI},
      NmiMaskCleared(),
      Crtc100Rows(),
      NmiMaskSet(),
      {STI, In(0x3DA), Out(0x3DA, 0x00), Out(0x3DA, 0x08), Out(0x3DA, 0x03), Out(0x3DA, 0x00)},
  });
  EXPECT_EQ(Enter(ADAPTER_PCJR), expected);
}

TEST_F(DisplaySetupTest, EgaAndVgaLoadTheSmallFontAndWriteTheirRunTables) {
  std::vector<Step> egaTables;
  for (uint8_t i = 0; i < 5; ++i) AddWord(egaTables, 0x3C4, i, std::array<uint8_t, 5>{3, 1, 3, 0, 3}[i]);
  // A value's position is its register number. Register 12h holds C7h, so 200 lines are shown, and
  // register 9 holds 1 for two lines a row, which gives 100 rows.
  const std::array<uint8_t, 26> egaCrtc{0x70, 0x4F, 0x5C, 0x2F, 0x5F, 0x07, 0x04, 0x11, 0x00, 0x01, 0x06, 0x07, 0x00,
                                        0x00, 0x00, 0x00, 0xE1, 0x24, 0xC7, 0x28, 0x08, 0xE0, 0xF0, 0xA3, 0xFF, 0x00};
  for (uint8_t i = 0; i < egaCrtc.size(); ++i) AddWord(egaTables, 0x3D4, i, egaCrtc[i]);
  // The three BIOS calls load the 8 by 8 font, turn blinking into bright backgrounds, and set
  // palette register 6 to 14h (BX is 1406h). They come before the tables.
  EXPECT_EQ(Enter(ADAPTER_EGA), Join({
                                    {Int10(0x0F00), Int10(0x0002), Out(0x3D8, 0x01), CLI},
                                    NmiMaskCleared(),
                                    {Int10(0x1102), Int10(0x1003), Int10(0x1000, 0x1406)},
                                    egaTables,
                                    NmiMaskSet(),
                                    {STI, Out(0x3D8, 0x09)},
                                }));

  std::vector<Step> vgaTables;
  for (uint8_t i = 0; i < 5; ++i) AddWord(vgaTables, 0x3C4, i, std::array<uint8_t, 5>{3, 1, 3, 0, 2}[i]);
  // Register 12h holds 8Fh and register 7 supplies bit 8, so 18Fh + 1 = 400 lines are shown; the
  // low bits of 43h in register 9 make a row four lines high, again 100 rows.
  const std::array<uint8_t, 25> vgaCrtc{0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x43, 0x06, 0x07, 0x00,
                                        0x00, 0x00, 0x59, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
  for (uint8_t i = 0; i < vgaCrtc.size(); ++i) AddWord(vgaTables, 0x3D4, i, vgaCrtc[i]);
  // Unlike the EGA, the VGA is expected to get the blinking call a second time, after the picture
  // is back on.
  EXPECT_EQ(Enter(ADAPTER_VGA), Join({
                                    {Int10(0x0F00), Int10(0x0002), Out(0x3D8, 0x01), CLI},
                                    NmiMaskCleared(),
                                    {Int10(0x1102), Int10(0x1003), Int10(0x1000, 0x1406)},
                                    vgaTables,
                                    NmiMaskSet(),
                                    {STI, Out(0x3D8, 0x09), Int10(0x1003)},
                                }));
}

TEST_F(DisplaySetupTest, SafeSetUpOnlyChangesTheCharacterHeight) {
  std::vector<Step> egaHeight;
  AddWord(egaHeight, 0x3D4, 9, 2);
  // The switch is matched in any letter case. No font call and no tables appear, just register 9,
  // whose value is the row height less one: 2 for three lines here, 3 for four on the VGA. The
  // height is written before the remaining BIOS calls, not after.
  EXPECT_EQ(Enter(ADAPTER_EGA, "/SaFe"), Join({
                                            {Int10(0x0F00), Int10(0x0002), Out(0x3D8, 0x01), CLI},
                                            NmiMaskCleared(),
                                            egaHeight,
                                            {Int10(0x1003), Int10(0x1000, 0x1406)},
                                            NmiMaskSet(),
                                            {STI, Out(0x3D8, 0x09)},
                                        }));
  std::vector<Step> vgaHeight;
  AddWord(vgaHeight, 0x3D4, 9, 3);
  EXPECT_EQ(Enter(ADAPTER_VGA, "/safe"), Join({
                                             {Int10(0x0F00), Int10(0x0002), Out(0x3D8, 0x01), CLI},
                                             NmiMaskCleared(),
                                             vgaHeight,
                                             {Int10(0x1003), Int10(0x1000, 0x1406)},
                                             NmiMaskSet(),
                                             {STI, Out(0x3D8, 0x09), Int10(0x1003)},
                                         }));
  EXPECT_EQ(Enter(ADAPTER_CGA, "/SAFE"), Enter(ADAPTER_CGA)) << "no effect on the 6845 adapters";
}

TEST_F(DisplaySetupTest, TheIntensityCallIsMadeWhereBlinkingHasNoPortOfItsOwn) {
  struct Case {
    uint16_t code;
    size_t calls;
  };
  for (const Case& c : {Case{ADAPTER_CGA, 0}, Case{ADAPTER_PCJR, 0}, Case{ADAPTER_TANDY_1000, 0},
                        Case{ADAPTER_TANDY_SL, 0}, Case{ADAPTER_EGA, 1}, Case{ADAPTER_VGA, 2}, Case{ADAPTER_MCGA, 1}}) {
    const std::vector<Step> steps = Enter(c.code);
    // The whole step is compared, so a call counts only if its BX is 0 as well, the value that
    // turns blinking off.
    EXPECT_EQ(std::ranges::count(steps, Int10(0x1003)), static_cast<long>(c.calls)) << ADAPTER_NAMES[c.code];
  }
}

TEST_F(DisplaySetupTest, LeavingSetsBackTheModeFoundAtTheStart) {
  Boot();
  Run([&] {
    adapter = ADAPTER_CGA;
    // Mode 1, with 40 columns, is set before the video start-up so that it is the mode found; mode
    // 2, which EnterGraphics sets, could not be mistaken for it on the way out.
    pc::Registers forty;
    forty.ax = 0x0001;
    pc::Interrupt(0x10, forty);
    InitVideoFor({false, true}, "");
    EnterGraphics();
    EXPECT_TRUE(graphicsActive);
    const pc::BusRecorder bus(machine().bus());
    LeaveGraphics();
    EXPECT_FALSE(graphicsActive);
    // The list must match entirely, so leaving makes this one BIOS call and no other interrupt.
    const std::vector<pc::BusRecorder::Interrupt> expected{{0x10, 0x0001, 0}};
    EXPECT_EQ(bus.Interrupts(), expected);
  });
}

TEST_F(DisplaySetupTest, TheExitHandlerLeavesGraphicsOnlyWhenTheyAreStillOn) {
  for (const bool leaveFirst : {true, false}) {
    Boot();
    pc::BusRecorder bus(machine().bus());
    Run([&] {
      InitVideoFor({false, true, true, true, true, true, true, true}, "");
      EnterGraphics();
      if (leaveFirst) LeaveGraphics();
      // Clearing as the last act of the body leaves the recorder with what the program's end does;
      // it lives outside Run to see that.
      bus.Clear();
    });
    const size_t modeSets = bus.Interrupts().size();
    EXPECT_EQ(modeSets, leaveFirst ? 0u : 1u) << leaveFirst;
    // Checked in both cases, so the memory has to come back whether or not graphics were still on
    // at the end.
    EXPECT_EQ(pc::Current().heap().TotalFree(), 26624u) << "buffers and spots are back on the heap";
  }
}

}  // namespace
}  // namespace test
