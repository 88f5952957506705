/*
 * Boots an emulated machine for one adapter profile at a time and checks what INT 10h answers and
 * what it does to display memory, the cursor and the picture. The calls act on the machine booted
 * last, so Boot has to come before them. Some checks read the answers from the registers, others
 * look at character and attribute bytes or at a rendered raster. The teletype tests share two
 * helpers, one that sends bytes and reports the cursor and one that reads a screen row back as
 * text. The parameterized suites run one body over a table of profiles.
 */
#include "pc/video/video_bios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "setup_sequences.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

using video::Int10;

// Where a BIOS lacks a call, the expected byte is just what the probe put in, such as 0x10 in
// egaInformationBl from BX=0010h.
struct ProbeCase {
  const char* name;
  pc::Profile profile;
  uint8_t addressingAl;   // AX=1200h BL=32h
  uint8_t combinationAl;  // AX=1A00h
  uint8_t combinationBl;
  uint8_t egaInformationBl;  // AH=12h BL=10h
  uint8_t mode;              // AH=0Fh
  int detected;              // what the adapter detection makes of the answers
};

// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

// The adapter detection of the program: the probes in their order, then the ROM bytes.
int Detect(pc::Machine& machine) {
  // AL goes in as 0, so 12h can only come from a BIOS that knows the call.
  pc::Registers r{.ax = 0x1200, .bx = 0x0032};
  pc::Interrupt(0x10, r);
  if (r.al() == 0x12) {
    r = {.ax = 0x1A00, .bx = 0};
    pc::Interrupt(0x10, r);
    // The MCGA's 0Ch lies in the range and gives 7; the VGA's 08h gives 6.
    return r.bl() >= 0x0A && r.bl() <= 0x0C ? 7 : 6;
  }
  r = {.ax = 0x1200, .bx = 0x0010};
  pc::Interrupt(0x10, r);
  // An unanswered call leaves BL at 10h, whose low two bits are clear, while the EGA answers 03h.
  // The VGA answers 03h too, so the first probe has to come before this one.
  if ((r.bl() & 0x03) != 0) return 5;
  r = {.ax = 0x0F00};
  pc::Interrupt(0x10, r);
  if (r.al() == 7) return 0;
  const uint8_t model = machine.bios().PeekByte(0xFFFF, 0x000E);
  if (model == 0xFD) return 2;
  if (model == 0xFF && machine.bios().PeekByte(0xFC00, 0) == 0x21) {
    r = {.ax = 0xC000};
    pc::Interrupt(0x15, r);
    // Both Tandy profiles get this far: carry set gives 3 for tandy1000, carry clear gives 4 for
    // tandySl.
    return r.carry ? 3 : 4;
  }
  return 1;
}

class VideoBiosProbeTest : public MachineTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(VideoBiosProbeTest, AnswersAsItsAdapterDoes) {
  const ProbeCase& c = GetParam();
  pc::Machine& machine = Boot(video::Options(c.profile));

  pc::Registers r{.ax = 0x1200, .bx = 0x0032};
  pc::Interrupt(0x10, r);
  EXPECT_EQ(r.al(), c.addressingAl);
  r = {.ax = 0x1A00, .bx = 0};
  pc::Interrupt(0x10, r);
  EXPECT_EQ(r.al(), c.combinationAl);
  EXPECT_EQ(r.bl(), c.combinationBl);
  r = {.ax = 0x1200, .bx = 0x0010};
  pc::Interrupt(0x10, r);
  EXPECT_EQ(r.bl(), c.egaInformationBl);
  // BX goes in as FFFFh, so a BH of 0 must have been written by the call.
  r = {.ax = 0x0F00, .bx = 0xFFFF};
  pc::Interrupt(0x10, r);
  EXPECT_EQ(r.al(), c.mode);
  EXPECT_EQ(r.ah(), 80);
  EXPECT_EQ(r.bh(), 0);

  EXPECT_EQ(Detect(machine), c.detected);
}

// A BIOS without a call leaves the registers as the program gave them.
INSTANTIATE_TEST_SUITE_P(Profiles, VideoBiosProbeTest,
                         ::testing::Values(ProbeCase{"vga", pc::Profile::vga, 0x12, 0x1A, 0x08, 0x03, 3, 6},
                                           ProbeCase{"mcga", pc::Profile::mcga, 0x12, 0x1A, 0x0C, 0x10, 3, 7},
                                           ProbeCase{"ega", pc::Profile::ega, 0x00, 0x00, 0x00, 0x03, 3, 5},
                                           ProbeCase{"cga", pc::Profile::cga, 0x00, 0x00, 0x00, 0x10, 3, 1},
                                           ProbeCase{"pcjr", pc::Profile::pcjr, 0x00, 0x00, 0x00, 0x10, 3, 2},
                                           ProbeCase{"tandy1000", pc::Profile::tandy1000, 0x00, 0x00, 0x00, 0x10, 3, 3},
                                           ProbeCase{"tandysl", pc::Profile::tandySl, 0x00, 0x00, 0x00, 0x10, 3, 4},
                                           ProbeCase{"mda", pc::Profile::mda, 0x00, 0x00, 0x00, 0x10, 7, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class VideoBiosTest : public MachineTest {};

TEST_F(VideoBiosTest, ModeSetClearsDisplayMemoryToBlanksUnlessBitSevenKeepsIt) {
  Boot(video::Options(pc::Profile::cga));
  const pc::DisplayMemory memory = pc::VideoMemory();
  std::fill(memory.begin(), memory.end(), uint8_t{0xAB});
  // 83h is mode 3 with bit 7 set.
  Int10(0x0083);
  EXPECT_EQ(memory[0], 0xAB);
  EXPECT_EQ(memory[memory.size() - 1], 0xAB);

  Int10(0x0002);
  for (size_t i = 0; i < memory.size(); i += 2) {
    ASSERT_EQ(memory[i], 0x20) << i;
    ASSERT_EQ(memory[i + 1], 0x07) << i;
  }
  pc::Registers r{.ax = 0x0F00};
  pc::Interrupt(0x10, r);
  // AH holds the columns, 50h being 80, and AL the mode.
  EXPECT_EQ(r.ax, 0x5002);
}

TEST_F(VideoBiosTest, FortyColumnModesReportFortyColumnsAndFillTheRasterWithWideCharacters) {
  pc::Machine& machine = Boot(video::Options(pc::Profile::vga));
  Int10(0x0001);
  pc::Registers r{.ax = 0x0F00};
  pc::Interrupt(0x10, r);
  EXPECT_EQ(r.ax, 0x2801);
  pc::Raster raster;
  machine.display().Render(raster);
  // Forty characters of nine dots, each dot shown twice, make 720.
  EXPECT_EQ(raster.width, 720);
  EXPECT_EQ(raster.height, 400);
}

TEST_F(VideoBiosTest, AModeTheAdapterLacksChangesNothing) {
  // Each row holds the profile, the mode asked for and the mode that must still be reported, which
  // is the one Boot leaves.
  for (const auto& [profile, mode, kept] :
       {std::tuple{pc::Profile::cga, 7, 3}, std::tuple{pc::Profile::cga, 8, 3}, std::tuple{pc::Profile::mda, 3, 7},
        std::tuple{pc::Profile::mcga, 7, 3}, std::tuple{pc::Profile::vga, 8, 3}}) {
    Boot(video::Options(profile));
    const pc::DisplayMemory memory = pc::VideoMemory();
    // A mode set without bit 7 clears the memory, so this marker would be lost if the call were
    // carried out.
    memory[0] = 'Z';
    Int10(static_cast<uint16_t>(mode));
    pc::Registers r{.ax = 0x0F00};
    pc::Interrupt(0x10, r);
    EXPECT_EQ(r.al(), kept) << pc::InfoOf(profile).name;
    EXPECT_EQ(memory[0], 'Z') << pc::InfoOf(profile).name;
  }
}

// The teletype's bytes one at a time, as INT 10h AH=0Eh takes them; answers where the cursor is then.
std::pair<int, int> Teletype(std::string_view bytes) {
  // The cast to uint8_t keeps a signed char of 80h or more from being sign-extended over the 0Eh
  // in AH.
  for (const char byte : bytes) Int10(static_cast<uint16_t>(0x0E00 | uint8_t(byte)));
  pc::Registers r{.ax = 0x0300};
  pc::Interrupt(0x10, r);
  return {r.dx >> 8, r.dx & 0xFF};
}

// The characters of a row of the 80-column screen up to the first blank of the mode set.
std::string Row(int row, int columns = 80) {
  std::string text;
  for (int column = 0; column < columns; ++column) text += char(pc::VideoMemory()[size_t(row * columns + column) * 2]);
  // Only trailing blanks are cut, so leading ones stay, as in "  C". On an all-blank row the
  // search gives npos, and adding 1 wraps it to 0, which leaves an empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST_F(VideoBiosTest, TheTeletypeWritesAtTheCursorAndActsOnItsControls) {
  struct Case {
    const char* bytes;
    std::vector<std::string> rows;
    std::pair<int, int> cursor;
  };
  // A line feed keeps the column, so the C of "AB\nC" lands in column 2 and the cursor ends at (1,
  // 3). A backspace moves left without erasing and stops at column 0, and the bell leaves no
  // character.
  for (const Case& c : std::vector<Case>{
           {"AB", {"AB"}, {0, 2}},
           {"AB\rC", {"CB"}, {0, 1}},
           {"AB\nC", {"AB", "  C"}, {1, 3}},
           {"AB\r\nC", {"AB", "C"}, {1, 1}},
           {"AB\bC", {"AC"}, {0, 2}},
           {"\b\bA", {"A"}, {0, 1}},
           {"A\aB", {"AB"}, {0, 2}},
           {"ABC\b\b", {"ABC"}, {0, 1}},
       }) {
    SCOPED_TRACE(c.bytes);
    Boot(video::Options(pc::Profile::vga));
    Int10(0x0003);
    EXPECT_EQ(Teletype(c.bytes), c.cursor);
    for (size_t row = 0; row < c.rows.size(); ++row) EXPECT_EQ(Row(int(row)), c.rows[row]);
    EXPECT_EQ(Row(int(c.rows.size())), "");
    EXPECT_EQ(pc::VideoMemory()[1], 0x07) << "the attribute stays";
  }
}

TEST_F(VideoBiosTest, TheTeletypeWrapsAtTheLastColumnAndScrollsFromTheLastLine) {
  for (const auto& [mode, columns] : {std::pair{0x0003, 80}, std::pair{0x0001, 40}}) {
    SCOPED_TRACE(columns);
    Boot(video::Options(pc::Profile::cga));
    Int10(uint16_t(mode));
    // The b fills the last column and the c goes to the start of row 1, which leaves the cursor at
    // (1, 1).
    EXPECT_EQ(Teletype(std::string(size_t(columns) - 1, 'a') + "bc"), (std::pair{1, 1}));
    EXPECT_EQ(Row(0, columns), std::string(size_t(columns) - 1, 'a') + "b");
    EXPECT_EQ(Row(1, columns), "c");
    // From the last line a line down scrolls the screen up, and the line that comes in is blank in the
    // attribute at the cursor.
    Int10(uint16_t(mode));
    const pc::DisplayMemory memory = pc::VideoMemory();
    // Marks the first cell of the last line with an attribute of its own, and the first cell past
    // the 25 rows with a character that scrolling must not touch.
    memory[size_t(24 * columns) * 2 + 1] = 0x1E;
    memory[size_t(25 * columns) * 2] = 'Z';
    // The text starts on row 0, its own line feed leads to row 1 and 23 more to row 24, so nothing
    // has scrolled yet.
    EXPECT_EQ(Teletype("first\r\n" + std::string(23, '\n') + "last"), (std::pair{24, 4}));
    EXPECT_EQ(Row(0, columns), "first");
    // The carriage return comes first, so the line feed finds the cursor on the marked cell and
    // takes 0x1E from there for the new line.
    EXPECT_EQ(Teletype("\r\n"), (std::pair{24, 0}));
    EXPECT_EQ(Row(0, columns), "");
    EXPECT_EQ(Row(23, columns), "last");
    // The old last line moved up with its attributes, which writing "last" had left alone.
    EXPECT_EQ(memory[size_t(23 * columns) * 2 + 1], 0x1E);
    EXPECT_EQ(memory[size_t(24 * columns) * 2], ' ');
    EXPECT_EQ(memory[size_t(24 * columns) * 2 + 1], 0x1E);
    EXPECT_EQ(memory[size_t(25 * columns) * 2], 'Z') << "nothing below the screen moved";
  }
}

TEST_F(VideoBiosTest, AModeSetPutsTheCursorHomeAndTheGraphicsModesTakeNoText) {
  Boot(video::Options(pc::Profile::tandy1000));
  Int10(0x0003);
  EXPECT_EQ(Teletype("text\r\n"), (std::pair{1, 0}));
  Int10(0x0008);
  // The cursor was at (1, 0), so (0, 0) shows both that the mode set brought it home and that the
  // seven characters did not move it.
  EXPECT_EQ(Teletype("picture"), (std::pair{0, 0}));
  const pc::DisplayMemory memory = pc::VideoMemory();
  EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](uint8_t byte) { return byte == 0; }));
  Int10(0x0003);
  EXPECT_EQ(Teletype("back"), (std::pair{0, 4}));
  EXPECT_EQ(Row(0), "back");
}

struct RestoreCase {
  const char* name;
  pc::Profile profile;
  uint16_t width;
  uint16_t height;
  double rate;
};

void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

class VideoBiosRestoreTest : public MachineTest, public ::testing::WithParamInterface<RestoreCase> {};

// The mode set reprograms every register the set-up touched: the text screen comes back as the BIOS makes it,
// blinking included.
TEST_P(VideoBiosRestoreTest, ModeSetUndoesTheHundredRowSetUp) {
  const RestoreCase& c = GetParam();
  pc::Machine& machine = Boot(video::Options(c.profile));
  video::SetUp100Rows(c.profile);
  // Without the picture on screen first, the check that it is gone would prove nothing.
  ASSERT_TRUE(machine.display().ShowsPicture());

  Int10(0x0003);
  EXPECT_FALSE(machine.display().ShowsPicture());
  // The rates in the table are rounded to two decimals, hence the tolerance.
  EXPECT_NEAR(machine.display().RefreshRate(), c.rate, 0.01);
  const pc::DisplayMemory memory = pc::VideoMemory();
  memory[0] = 0xDB;
  memory[1] = 0x9E;  // blinking yellow on blue
  pc::Raster raster;
  machine.display().Render(raster);
  EXPECT_EQ(raster.width, c.width);
  EXPECT_EQ(raster.height, c.height);
  // Character DBh fills its whole cell, so the first dot has the foreground colour, yellow.
  EXPECT_EQ(raster.pixels[0], 0xFFFF55u);
  // Sixteen frames on, the blinking block is gone, showing its dark blue background.
  machine.clock().Advance(static_cast<uint64_t>(16.5e6 / machine.display().RefreshRate()));
  // The clock counts in microseconds: at the VGA's 70.09 Hz, 16.5 frames are about 235,400 of
  // them.
  machine.display().Render(raster);
  // The set-up turns blinking off. Had that outlasted the mode set, bit 7 would only brighten the
  // background and the dot would still be yellow.
  EXPECT_EQ(raster.pixels[0], 0x0000AAu);
}

// The name field becomes part of the test name, so it has to be unique here and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Profiles, VideoBiosRestoreTest,
                         ::testing::Values(RestoreCase{"cga", pc::Profile::cga, 640, 200, 59.92},
                                           RestoreCase{"pcjr", pc::Profile::pcjr, 640, 200, 59.92},
                                           RestoreCase{"tandy1000", pc::Profile::tandy1000, 640, 200, 59.92},
                                           RestoreCase{"mcga", pc::Profile::mcga, 640, 400, 70.24},
                                           RestoreCase{"ega", pc::Profile::ega, 640, 350, 59.70},
                                           RestoreCase{"vga", pc::Profile::vga, 720, 400, 70.09}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
