#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

// Every file of the host's own is the run's from its first byte to its last: the recording's header and the WAV
// file's are written as they are made, the trace's lines and a screenshot on the way.
TEST(HostFiles, AFileThatCannotBeWrittenIsToldOnceAndTheGameGoesOnToItsOrderlyEndWithCode74) {
  const GameDir game;
  // A screenshot is a .png: one that leads to the full disk.
  std::filesystem::create_symlink("/dev/full", game.Path() / "full.png");
  struct Case {
    std::string option;
    std::string told;
  };
  for (const Case& c : std::vector<Case>{
           {"--trace=/dev/full", "the trace /dev/full"},
           {"--wav=/dev/full", "the sound recording /dev/full"},
           {"--record=/dev/full", "the recording /dev/full"},
           {"--screenshot=3000:" + (game.Path() / "full.png").string(),
            "the screenshot " + (game.Path() / "full.png").string()},
       }) {
    SCOPED_TRACE(c.option);
    std::filesystem::remove(game.Path() / "SCORES.DAT");
    // Ten seconds of play make more trace than is held back at a time: the disk is full before the game ends.
    const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--keys=@500 ENTER", "--quit-after=12000", c.option});
    EXPECT_EQ(run.exitCode, 74);
    EXPECT_EQ(run.err, "zuba: " + c.told + " was not saved: No space left on device\n");
    EXPECT_NE(run.out.find(kShutDownLine), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Thank you for playing"), std::string::npos) << run.out;
    EXPECT_EQ(game.Read("SCORES.DAT").size(), 49u);
  }
}

TEST(HostFiles, ATraceThatCannotBeMadeEndsWithCode64BeforeTheProgramStarts) {
  const GameDir game;
  std::filesystem::create_directory(game.Path() / "trace\x1b[2J");
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--trace=" + (game.Path() / "trace\x1b[2J").string()});
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zuba: --trace=" + game.Path().string() + "/trace\\e[2J: cannot write it: Is a directory\n"
                     "zuba: name a file in a folder that exists and may be written\n");
  EXPECT_FALSE(std::filesystem::exists(game.Path() / "SCORES.DAT"));
}

}  // namespace
}  // namespace test
