/*
 * Runs the program with help switches and near misses of them, then judges each run by its exit
 * code and console text. One test covers what brings up the help, one what does not, and one how a
 * pause in the text is taken away again. Every run gets a GameDir, passed as its first argument.
 */
#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

const std::string kPrompt = "Press any key to continue";

// Each "\b \b" steps back, blanks one character and steps back again. The 25 rounds match the 25
// characters of kPrompt, so the two must change together.
std::string Wipe() {
  std::string wipe;
  for (int i = 0; i < 25; ++i) wipe += "\b \b";
  return wipe;
}

TEST(Help, AnyHelpSwitchShowsHelpThenDisclaimerAndStartsNothing) {
  // The last case is a single argument with spaces in it: the switch must be found inside it too.
  for (const std::vector<std::string>& switches :
       {std::vector<std::string>{"/?"}, {"/HELP"}, {"/help"}, {"/joy", "/Help", "/debug"}, {"/joy /? /debug"}}) {
    const GameDir game;
    std::vector<std::string> arguments{game.DirOption()};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    const ProgramResult run = RunProgram(kZuba, arguments);
    SCOPED_TRACE(switches.front());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with(kZubaStart + "Usage: ZUBA")) << run.out;
    const size_t help = run.out.find("Clear the maze");
    const size_t disclaimer = run.out.find("Thank you for playing");
    EXPECT_NE(help, std::string::npos);
    EXPECT_LT(help, disclaimer);
    for (const char* absent : {"Loading Data", "Starting Timer", "Dos Free", "Halted"}) {
      EXPECT_EQ(run.out.find(absent), std::string::npos) << absent;
    }
  }
}

TEST(Help, ASwitchIsOnlyAWholeParameter) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "/helpme", "/?/", "/-?"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.find("Usage: ZUBA"), std::string::npos);
  EXPECT_NE(run.out.find(kStartUpLines), std::string::npos);
}

TEST(Help, APauseMarkWaitsForAKeyAndWipesItsPrompt) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "/?", "--keys=@5000 SPACE", "--quit-after=60000"});
  EXPECT_EQ(run.exitCode, 0);
  const size_t prompt = run.out.find(kPrompt + Wipe());
  // Without a match, npos plus the lengths below would wrap round to a meaningless offset.
  ASSERT_NE(prompt, std::string::npos) << run.out;
  // The text goes on at the start of the wiped line.
  EXPECT_EQ(run.out.substr(prompt + kPrompt.size() + Wipe().size(), 20), "On the title screen:");
  EXPECT_EQ(Count(run.out, kPrompt), 1u);
}

}  // namespace
}  // namespace test
