#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

TEST(HostFiles, ATraceThatCannotBeWrittenIsToldOnceAndTheGameGoesOnToItsOrderlyEndWithCode74) {
  const GameDir game;
  // Ten seconds of play make more trace than is held back at a time: the disk is full before the game ends.
  const ProgramResult run =
      RunProgram(kZuba, {game.DirOption(), "--keys=@500 ENTER", "--quit-after=12000", "--trace=/dev/full"});
  EXPECT_EQ(run.exitCode, 74);
  EXPECT_EQ(run.err, "zuba: the trace /dev/full was not saved: No space left on device\n");
  EXPECT_NE(run.out.find(kShutDownLine), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Thank you for playing"), std::string::npos) << run.out;
  EXPECT_EQ(game.Read("SCORES.DAT").size(), 49u);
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
