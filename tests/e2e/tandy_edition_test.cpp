// zubatandy as a player meets it: the machines it runs on and those it refuses, and its picture beside the
// general edition's.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

const std::string kNoSoundChip = "This program requires Tandy or PC Jr. Sound\r\n";

TEST(TandyEdition, AMachineWithoutTheSoundChipIsRefusedBeforeAnyFileIsRead) {
  for (const char* machine : {"vga", "ega", "cga", "mcga", "mda"}) {
    // An empty directory: not even TEXTS.TDT is there to read.
    const ScratchDir empty;
    const ProgramResult run =
        RunProgram(kZubaTandy, {"--dir=" + empty.Path().string(), std::string("--machine=") + machine});
    SCOPED_TRACE(machine);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, kNoSoundChip);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(std::filesystem::is_empty(empty.Path()));
  }
}

TEST(TandyEdition, ATandyWithAnotherDisplayCardIsRefusedAfterItsReport) {
  struct Case {
    const char* machine;
    const char* adapter;
    const char* name;
  };
  for (const Case& c : {Case{"tandy1000", "vga", "VGA"}, Case{"tandy-sl", "ega", "EGA"}, Case{"pcjr", "mda", "MDA"}}) {
    const GameDir game;
    const ProgramResult run = RunProgram(kZubaTandy, {game.DirOption(), std::string("--machine=") + c.machine,
                                                      std::string("--adapter=") + c.adapter});
    SCOPED_TRACE(c.machine);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out,
              "Video card detected: " + std::string(c.name) + "\r\nThis program requires Tandy 1000 or PC Jr. Graphics\r\n");
    EXPECT_FALSE(std::filesystem::exists(game.Path() / "SCORES.DAT"));
  }
}

TEST(TandyEdition, EachOfItsMachinesIsReportedAndTheGameRuns) {
  struct Case {
    const char* machine;
    const char* name;
  };
  for (const Case& c : {Case{"pcjr", "PCJr"}, Case{"tandy1000", "Tandy 1000"}, Case{"tandy-sl", "Tandy TL/SL"}}) {
    const GameDir game;
    const ProgramResult run =
        RunProgram(kZubaTandy, {game.DirOption(), std::string("--machine=") + c.machine, "--keys=@500 ENTER"});
    SCOPED_TRACE(c.machine);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with("Video card detected: " + std::string(c.name) + "\r\n" + kZubaTandyBanner +
                                    "10616\r\n" + kTandyStartUpLines + kZubaTandyBanner + kShutDownLine))
        << run.out;
  }
}

// The general edition on the same machine, with the same sound chip chosen by its switch instead of probing
// for cards: its start-up then takes the same emulated time as the Tandy edition's, within microseconds, so
// the frames of both fall together. Each screenshot is taken in the middle of a stretch of some 30 ms or more
// in which the picture stands still (the title's animation, the steps of the game), well clear of the frames
// that change it.
TEST(TandyEdition, TheTitleAndAGameInProgressLookAsInTheGeneralEdition) {
  for (const char* machine : {"tandy1000", "pcjr"}) {
    SCOPED_TRACE(machine);
    const ScratchDir shots;
    const std::vector<int> times{430, 6017, 15015};
    for (const auto& [program, name] : {std::pair{kZuba, "zuba"}, std::pair{kZubaTandy, "zubatandy"}}) {
      const GameDir game;
      std::vector<std::string> arguments{game.DirOption(), std::string("--machine=") + machine, "--keys=@500 ENTER",
                                         "--quit-after=16000"};
      if (program == kZuba) arguments.push_back("/tandysound");
      for (const int ms : times) {
        arguments.push_back("--screenshot=" + std::to_string(ms) + ":" +
                            (shots.Path() / (std::string(name) + std::to_string(ms) + ".png")).string());
      }
      ASSERT_EQ(RunProgram(program, arguments).exitCode, 0) << name;
    }
    for (const int ms : times) {
      const std::string general = shots.Read("zuba" + std::to_string(ms) + ".png");
      EXPECT_FALSE(general.empty());
      EXPECT_TRUE(shots.Read("zubatandy" + std::to_string(ms) + ".png") == general) << "the pictures at " << ms << " ms";
    }
    EXPECT_TRUE(shots.Read("zuba430.png") != shots.Read("zuba6017.png")) << "the title and the game";
    EXPECT_TRUE(shots.Read("zuba6017.png") != shots.Read("zuba15015.png")) << "the game has moved on";
  }
}

}  // namespace
}  // namespace test
