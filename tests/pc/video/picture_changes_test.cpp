// Whether the hosts can tell from the display's count of changes that the picture has changed, without
// rendering it.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "render_helpers.h"
#include "setup_sequences.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

// Drives emulated adapters through memory writes, register writes and clock time, and checks the
// display's change count and the lines it reports as changed. A test boots a profile, sets up a
// picture, takes a count, alters something and takes the count again. Taking the count matters in
// itself: it ends a step, and the changed lines are asked for relative to a count taken earlier.
// The two parameterised fixtures inherit the helpers here and get their cases from the tables
// below them.
class PictureChangesTest : public MachineTest {
 protected:
  uint64_t Changes() { return machine().display().PictureChanges(); }
  // Clock ticks are microseconds, so at 70.09 frames a second 16.5 frames come to 235411 ticks,
  // the fraction cut off.
  void WaitFrames(double frames) {
    machine().clock().Advance(static_cast<uint64_t>(frames * 1e6 / machine().display().RefreshRate()));
  }
};

// The count has to follow the contents of memory, not the fact of a store, and has to hold still
// when it is read twice.
TEST_F(PictureChangesTest, DisplayMemoryIsSeenChangedOnlyWhereABytesValueChanged) {
  for (const pc::Profile profile : {pc::Profile::cga, pc::Profile::tandy1000, pc::Profile::ega, pc::Profile::vga}) {
    SCOPED_TRACE(pc::InfoOf(profile).name);
    Boot(video::Options(profile));
    video::SetUp100Rows(profile);
    video::FillPattern();
    const pc::DisplayMemory memory = pc::VideoMemory();
    const uint64_t filled = Changes();
    EXPECT_EQ(Changes(), filled) << "nothing changed in between";
    WaitFrames(40);
    EXPECT_EQ(Changes(), filled) << "time alone changes nothing without blinking";
    memory[321] = memory[321];
    EXPECT_EQ(Changes(), filled) << "the same value written again";
    // XOR with a nonzero value is sure to alter the byte, whatever the fill pattern put there.
    // Offset 321 is 2 * 160 + 1, the attribute of the first cell in row 2.
    memory[321] ^= 0x10;
    const uint64_t changed = Changes();
    EXPECT_NE(changed, filled);
    EXPECT_EQ(Changes(), changed);
    // The last byte of display memory counts too.
    memory[pc::kDisplayMemorySize - 1] ^= 0xFF;
    EXPECT_NE(Changes(), changed);
  }
}

// The name becomes the last part of the test's name, so it has to be unique in the table and made
// of letters and digits.
struct WriteCase {
  const char* name;
  pc::Profile profile;
  std::function<void()> write;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class RegisterWriteTest : public PictureChangesTest, public ::testing::WithParamInterface<WriteCase> {};

// The earlier count is taken after the set-up and the fill, so the case's write is all that lies
// between the two counts. The write must therefore leave a value other than the one the set-up
// left.
TEST_P(RegisterWriteTest, IsSeenAsAChange) {
  const WriteCase& c = GetParam();
  Boot(video::Options(c.profile));
  video::SetUp100Rows(c.profile);
  video::FillPattern();
  const uint64_t before = Changes();
  c.write();
  EXPECT_NE(Changes(), before);
}

// OutWord sends the low byte to the index port and the high byte to the data port after it: 0x280D
// puts 0x28 into register 0x0D.
INSTANTIATE_TEST_SUITE_P(
    Adapters, RegisterWriteTest,
    ::testing::Values(WriteCase{"cgaStartAddress", pc::Profile::cga, [] { pc::OutWord(0x3D4, 0x280D); }},
                      WriteCase{"cgaModeControl", pc::Profile::cga, [] { pc::Out(0x3D8, 0x29); }},
                      WriteCase{"mdaModeControl", pc::Profile::mda, [] { pc::Out(0x3B8, 0x21); }},
                      WriteCase{"mcgaCharHeight", pc::Profile::mcga, [] { pc::OutWord(0x3D4, 0x0309); }},
                      WriteCase{"pcjrPalette", pc::Profile::pcjr,
                                [] {
                                  // The read sets the gate array's toggle to expect an address, so
                                  // 0x11 selects the palette entry of attribute 1 and 0x04 is its
                                  // new colour.
                                  pc::In(0x3DA);
                                  pc::Out(0x3DA, 0x11);
                                  pc::Out(0x3DA, 0x04);
                                }},
                      WriteCase{"tandyPalette", pc::Profile::tandy1000,
                                [] {
                                  // The Tandy takes address and value on separate ports, so no
                                  // read is needed first.
                                  pc::Out(0x3DA, 0x11);
                                  pc::Out(0x3DE, 0x04);
                                }},
                      WriteCase{"egaSequencer", pc::Profile::ega, [] { pc::OutWord(0x3C4, 0x0001); }},
                      WriteCase{"vgaStartAddress", pc::Profile::vga, [] { pc::OutWord(0x3D4, 0x280D); }},
                      WriteCase{"vgaBiosPalette", pc::Profile::vga, [] { video::Int10(0x1000, 0x0401); }},
                      WriteCase{"vgaBiosBlink", pc::Profile::vga, [] { video::Int10(0x1003, 0x0001); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PictureChangesTest, BlinkingIsAChangeAtEveryTurnWhileItIsOn) {
  for (const pc::Profile profile : {pc::Profile::cga, pc::Profile::vga}) {
    SCOPED_TRACE(pc::InfoOf(profile).name);
    Boot(video::Options(profile));
    video::Int10(0x0003);  // blinking on, as the BIOS sets it
    // Bit 7 of the attribute 0x8F makes the cell blink. It is written after the mode set, which
    // clears the screen.
    video::PutCell(pc::VideoMemory(), 0, 0, 'A', 0x8F);
    uint64_t before = Changes();
    // The cycle is 32 frames, half of them with the character shown.
    WaitFrames(16.5);
    // The waits add up to 16.5, 32.5 and 36.5 frames. The first two each cross a turn, at 16 and
    // 32, and the last stays short of the one at 48; the extra half frame keeps the checks off the
    // turns themselves.
    EXPECT_NE(Changes(), before);
    before = Changes();
    WaitFrames(16);
    EXPECT_NE(Changes(), before);
    before = Changes();
    WaitFrames(4);
    EXPECT_EQ(Changes(), before) << "within a half of the cycle";
  }
  Boot(video::Options(pc::Profile::tandy1000));
  video::Int10(0x0008);
  const uint64_t graphics = Changes();
  WaitFrames(16.5);
  EXPECT_EQ(Changes(), graphics) << "the 16-colour graphics do not blink";
}

// The lines the display tells changed, rendered into the raster of the earlier count, make the raster of the
// new one; and they are only the lines that show a changed byte.
struct MemoryCase {
  const char* name;
  pc::Profile profile;
  uint16_t mode;                 // 0 for the 100-row text picture, else a BIOS mode to set
  std::function<void()> before;  // register writes ahead of the earlier count
  // An offset may appear once only, since a second XOR with the same value would restore the byte.
  std::vector<size_t> written;   // display memory offsets changed after it
  // The runs of character rows (of scan lines in mode 8) that show them, from the first up to the end.
  std::vector<std::pair<unsigned, unsigned>> rows;
};

void PrintTo(const MemoryCase& c, std::ostream* out) { *out << c.name; }

class ChangedLinesTest : public PictureChangesTest, public ::testing::WithParamInterface<MemoryCase> {};

// Two checks work together: comparing the runs with the expected rows catches lines reported
// needlessly, and comparing the rasters catches changed lines left out.
TEST_P(ChangedLinesTest, RenderedIntoTheEarlierRasterMakeTheNewOne) {
  const MemoryCase& c = GetParam();
  Boot(video::Options(c.profile));
  if (c.mode == 0) {
    video::SetUp100Rows(c.profile);
    video::FillPattern();
  } else {
    video::Int10(c.mode);
    // 0x4000 bytes cover both 8 KB banks of the mode 8 picture.
    for (size_t offset = 0; offset < 0x4000; ++offset) pc::VideoMemory()[offset] = uint8_t(offset * 7 + offset / 80);
  }
  // Run ahead of the earlier count, because a register write inside the step would make the
  // display report every line.
  if (c.before) c.before();
  pc::Display& display = machine().display();
  const uint64_t earlier = Changes();
  pc::Raster raster;
  display.Render(raster);
  EXPECT_EQ(display.ChangedLines(earlier), std::vector<pc::Lines>{}) << "nothing since the last count";
  for (const size_t offset : c.written) pc::VideoMemory()[offset] ^= 0x5A;
  // This count ends the step that holds the memory changes, so it has to come before the lines are
  // asked for.
  const uint64_t later = Changes();
  const std::vector<pc::Lines> runs = display.ChangedLines(earlier);
  const unsigned rowLines = c.mode == 8 ? 1 : raster.height / 100u;
  std::vector<pc::Lines> expected;
  for (const auto& [first, end] : c.rows) expected.push_back({uint16_t(first * rowLines), uint16_t(end * rowLines)});
  EXPECT_EQ(runs, expected);
  for (const pc::Lines& lines : runs) display.Render(raster, lines);
  pc::Raster whole;
  display.Render(whole);
  EXPECT_TRUE(raster.pixels == whole.pixels);
  EXPECT_EQ(display.ChangedLines(later), std::vector<pc::Lines>{});
}

// The address counts characters of two bytes, high part in register 0x0C and low part in 0x0D. For
// 90 * 80 = 7200, or 0x1C20, the words are 0x1C0C and 0x200D.
void StartAt(uint16_t crtc, uint16_t characters) {
  pc::OutWord(crtc, uint16_t((characters >> 8) << 8 | 0x0C));
  pc::OutWord(crtc, uint16_t((characters & 0xFF) << 8 | 0x0D));
}

// Bytes 159 and 160 end row 0 and begin row 1, and touching rows must merge into one run. In the
// wrapped case the picture starts at byte 14400, leaving 1984 bytes before the 16 KB end: 12 rows
// and 64 bytes, so offset 0 shows in row 12.
INSTANTIATE_TEST_SUITE_P(
    Adapters, ChangedLinesTest,
    ::testing::Values(
        MemoryCase{"vgaOneByte", pc::Profile::vga, 0, nullptr, {2 * 160 + 1}, {{2, 3}}},
        MemoryCase{"vgaAcrossRowsAndApart", pc::Profile::vga, 0, nullptr, {159, 160, 20 * 160 + 70, 99 * 160},
                   {{0, 2}, {20, 21}, {99, 100}}},
        MemoryCase{"vgaUnshownMemory", pc::Profile::vga, 0, nullptr, {100 * 160, pc::kDisplayMemorySize - 1}, {}},
        MemoryCase{"egaOneByte", pc::Profile::ega, 0, nullptr, {50 * 160 + 3}, {{50, 51}}},
        MemoryCase{"cgaNeighbourRows", pc::Profile::cga, 0, nullptr, {10 * 160, 11 * 160 + 159}, {{10, 12}}},
        // From row 90 on, the rows wrap at the end of the CGA's 16 KB in the middle of row 12.
        MemoryCase{
            "cgaWrapped", pc::Profile::cga, 0, [] { StartAt(0x3D4, 90 * 80); }, {0, 95 * 160}, {{5, 6}, {12, 13}}},
        MemoryCase{
            "vgaStartAddress", pc::Profile::vga, 0, [] { StartAt(0x3D4, 80); }, {160, 3 * 160}, {{0, 1}, {2, 3}}},
        // Line 2 is the first bank's second row; line 199 the second bank's last.
        MemoryCase{"tandyGraphicsBanks",
                   pc::Profile::tandy1000,
                   8,
                   nullptr,
                   {100, 0x2000 + 80 * 99 + 40},
                   {{2, 3}, {199, 200}}},
        MemoryCase{"mcgaDoubledLines", pc::Profile::mcga, 0, nullptr, {7 * 160 + 8}, {{7, 8}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Line-by-line answers reach back one step; an older count, or a step with more than memory
// changes in it, gets the whole picture.
TEST_F(PictureChangesTest, EveryLineUnlessOnlyDisplayMemoryChangedInTheLastStep) {
  Boot(video::Options(pc::Profile::vga));
  video::SetUp100Rows(pc::Profile::vga);
  video::FillPattern();
  pc::Display& display = machine().display();
  const std::vector<pc::Lines> every{pc::kEveryLine};
  const uint64_t first = Changes();
  pc::VideoMemory()[0] ^= 1;
  const uint64_t second = Changes();
  pc::VideoMemory()[0] ^= 1;
  // The result is dropped, but the call is needed to end the second step and put the first count
  // two steps back.
  Changes();
  EXPECT_EQ(display.ChangedLines(first), every) << "two steps back";
  EXPECT_EQ(display.ChangedLines(second).size(), 1u);
  const uint64_t third = Changes();
  video::Int10(0x1000, 0x0401);
  pc::VideoMemory()[0] ^= 1;
  Changes();
  EXPECT_EQ(display.ChangedLines(third), every) << "a register write in the step";
  video::Int10(0x1003, 0x0001);
  // The blinking cell is in place before the count, so the turn is the one change in the step that
  // follows.
  video::PutCell(pc::VideoMemory(), 0, 0, 'A', 0x8F);
  const uint64_t blinking = Changes();
  WaitFrames(16.5);
  Changes();
  EXPECT_EQ(display.ChangedLines(blinking), every) << "a turn of the blinking";
}

}  // namespace
}  // namespace test
