// The Tandy edition's video start-up and display set-up, and its step after loading a data file.

#include "video/video_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "pc/bus.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "support/machine_fixture.h"
#include "video/data_files.h"
#include "video/display_mode.h"
#include "video/picture.h"

namespace test {
namespace {

class TandyDisplaySetupTest : public MachineTest {
 protected:
  // Boots a machine of the given profile, so that one test can go through several in a loop; tail
  // becomes the program's command tail.
  pc::Machine& BootOn(pc::Profile profile, std::optional<pc::Profile> adapter = {}, std::string tail = {}) {
    pc::MachineOptions options;
    options.profile = profile;
    options.commandTail = std::move(tail);
    options.adapter = adapter;
    return Boot(std::move(options));
  }
};

// Each case names the card that the start-up should report, which is the adapter's when one is
// given: a Tandy 1000 with a VGA card must report VGA and be refused.
TEST_F(TandyDisplaySetupTest, OnlyThePcjrAndTheTandy1000sAreAccepted) {
  struct Case {
    pc::Profile machine;
    std::optional<pc::Profile> adapter;
    const char* name;
    bool accepted;
  };
  for (const Case& c : {Case{pc::Profile::pcjr, {}, "PCJr", true}, Case{pc::Profile::tandy1000, {}, "Tandy 1000", true},
                        Case{pc::Profile::tandySl, {}, "Tandy TL/SL", true}, Case{pc::Profile::cga, {}, "CGA", false},
                        Case{pc::Profile::ega, {}, "EGA", false}, Case{pc::Profile::vga, {}, "VGA", false},
                        Case{pc::Profile::mcga, {}, "MCGA", false}, Case{pc::Profile::mda, {}, "MDA", false},
                        // The Tandy's ROM, but another display card in it.
                        Case{pc::Profile::tandy1000, pc::Profile::vga, "VGA", false},
                        Case{pc::Profile::tandySl, pc::Profile::ega, "EGA", false}}) {
    SCOPED_TRACE(std::string(pc::InfoOf(c.machine).name) + " " + c.name);
    BootOn(c.machine, c.adapter);
    // The console still holds the previous case's lines, and the comparison below is with the
    // whole text.
    console.clear();
    // A refused machine ends the program inside InitVideo, so the line after it shows whether the
    // start-up returned.
    const int code = Run([] {
      InitVideo();
      pc::WriteLn("past the video start-up");
    });
    // Refusal is an ordinary end too: the exit code is 0 either way, and only the console tells
    // the cases apart.
    EXPECT_EQ(code, 0);
    const std::string report = "Video card detected: " + std::string(c.name) + "\r\n";
    EXPECT_EQ(console, report + (c.accepted ? "past the video start-up\r\n"
                                            : "This program requires Tandy 1000 or PC Jr. Graphics\r\n"));
  }
}

TEST_F(TandyDisplaySetupTest, EnteringSetsMode8AndShowsTheClearedBuffersWithNothingElse) {
  for (const pc::Profile profile : {pc::Profile::pcjr, pc::Profile::tandy1000, pc::Profile::tandySl}) {
    SCOPED_TRACE(pc::InfoOf(profile).name);
    pc::Machine& m = BootOn(profile, {}, "/safe");
    ASSERT_EQ(Run([&] {
                AllocatePixelBuffers();
                // Three different non-zero patterns, so that the zeros found later can only come
                // from EnterGraphics.
                std::ranges::fill(BackgroundBuffer(), 0x5A);
                std::ranges::fill(CompositeBuffer(), 0xA5);
                std::ranges::fill(m.displayMemory(), 0x77);
                // The recorder starts after the fills and just before EnterGraphics, so that it
                // holds the traffic of that call alone.
                const pc::BusRecorder bus(m.bus());
                EnterGraphics();
                using Interrupts = std::vector<pc::BusRecorder::Interrupt>;
                // The BIOS video interrupt is called twice: function 0Fh asks for the current
                // mode, then function 00h sets mode 8. The order matters, because LeaveGraphics
                // has to bring back the mode that was there before.
                EXPECT_EQ(bus.Interrupts(), (Interrupts{{0x10, 0x0F00, 0}, {0x10, 0x0008, 0}}));
                EXPECT_EQ(bus.Writes().size(), 0u) << "no register of the adapter is written";
                EXPECT_TRUE(graphicsActive);
                EXPECT_EQ(GetBiosMode(), 8);
                EXPECT_TRUE(std::ranges::all_of(BackgroundBuffer(), [](uint8_t b) { return b == 0; }));
                EXPECT_TRUE(std::ranges::all_of(CompositeBuffer(), [](uint8_t b) { return b == 0; }));
                // 0x4000 bytes take in both banks of 0x2000, including the bytes of each that lie
                // beyond the picture's 8000.
                EXPECT_TRUE(std::ranges::all_of(m.displayMemory().first(0x4000), [](uint8_t b) { return b == 0; }));
                pc::Raster raster;
                m.display().Render(raster);
                // The mode has 160 pixels across, so each one is four raster dots wide.
                EXPECT_EQ(raster.width, 640);
                EXPECT_EQ(raster.height, 200);
                LeaveGraphics();
                EXPECT_FALSE(graphicsActive);
                EXPECT_EQ(GetBiosMode(), 3) << "the mode found at the start";
                FreePixelBuffers();
              }),
              0);
  }
}

// Data files of the formats, as long as the game needs them, that start with bytes that show whether their
// nibbles were swapped: a maze of three cells and 865 empty ones, 41 tiles and 108 sprite frames.
class TandyLoadingTest : public MachineTest {
 protected:
  void SetUp() override {
    Boot();
    std::string maze("\x1F\x82\x21", 3);
    for (int run = 0; run < 6; ++run) maze += "\xFF\x28";
    dir.Write("MAP.DAT", maze + "\xE7\x28");
    // The explicit length and the zero padding bring the file to exactly 41 * 24 = 984 bytes; the
    // sprites below come to 108 * 60 = 6480 in the same way.
    dir.Write("MAPTILES.DAT", std::string("\x1F\xA5", 2) + std::string(41 * 24 - 2, '\0'));
    dir.Write("SPRITES.DAT", std::string("\x12\xF0\x0F", 3) + std::string(108 * 60 - 3, '\0'));
    std::string font(1152, '\0');
    font[0] = '\x1F';
    dir.Write("FONTS.FNT", font);
  }
};

// Copies the first bytes into a vector, because spans have no equality operator for EXPECT_EQ to
// use. The count must not exceed the size of the data.
std::vector<uint8_t> First(std::span<const uint8_t> data, size_t count) {
  return {data.begin(), data.begin() + static_cast<std::ptrdiff_t>(count)};
}

TEST_F(TandyLoadingTest, EachDataFileHasItsLineAndItsPicturesTheEditionsPacking) {
  ASSERT_EQ(Run([] {
              LoadGameData();
              EXPECT_EQ(First(mapFile.data, 4), (std::vector<uint8_t>{0x1F, 0x82, 0x21, 0xFF}))
                  << "the maze is no picture";
              // Loading swaps the two nibbles of every picture byte checked here: 0x1F in the file
              // becomes 0xF1, and 0xA5 becomes 0x5A. The sprites' 0x12 likewise becomes 0x21.
              EXPECT_EQ(First(tilesFile.data, 2), (std::vector<uint8_t>{0xF1, 0x5A}));
              EXPECT_EQ(First(spritesFile.data, 3), (std::vector<uint8_t>{0x21, 0x0F, 0xF0}));
              EXPECT_EQ(gameFont.GlyphRow(0, 0), 0x1F) << "the font's bits are columns, not pixels of a byte";
              FreeGameData();
            }),
            0);
  // Three lines for four files: the font is loaded without a line of its own.
  EXPECT_EQ(console, "attempting MAP - done\r\nattempting MAPTILES - done\r\nattempting SPRITES - done\r\n");
}

TEST_F(TandyLoadingTest, AFileThatCannotBeReadStopsTheLoadingBeforeItsLine) {
  // The intact contents are kept before the loop, whose first round deletes the file.
  const std::string sprites = dir.Read("SPRITES.DAT");
  for (const int error : {2, 100}) {
    console.clear();
    std::filesystem::remove(dir.Path() / "SPRITES.DAT");
    // Error 2 is for the missing file, error 100 for one that is a single byte short, here 6479
    // instead of 6480.
    if (error == 100) dir.Write("SPRITES.DAT", sprites.substr(0, sprites.size() - 1));
    // The runtime error's number is also the program's exit code.
    EXPECT_EQ(Run([] { LoadGameData(); }), error);
    // The address in the message is matched by its form only, as it is not what is tested. The
    // match covers the whole console, so a line for SPRITES anywhere would fail it.
    EXPECT_TRUE(std::regex_match(console, std::regex("attempting MAP - done\r\nattempting MAPTILES - done\r\n"
                                                     "Runtime error " + std::to_string(error) +
                                                     " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << console;
  }
}

}  // namespace
}  // namespace test
