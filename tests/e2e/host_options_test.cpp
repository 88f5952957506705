#include <gtest/gtest.h>

#include <csignal>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

TEST(HostOptions, ACommandLineTheHostDoesNotTakeEndsWithCode64BeforeTheProgramStarts) {
  const GameDir game;
  for (const std::string& option : std::vector<std::string>{
           "--frobnicate", "--heap=abc", "--heap=", "--heap", "--heap=-5", "--heap=99999999", "--video=sdl2",
           "--clock=slow", "--machine=amiga", "--keys=@x ENTER", "--keys=ENTRE", "--quit-after=soon", "--help=yes",
           "--dir=/nonexistent/zuba", "--",
           // A word that is neither a host option nor one of the game's switches, which start with /.
           "help", "-x", "?", "--switches=joy",
           // Times whose microseconds do not fit: they would wrap round to the start.
           "--keys=@18446744073709552 ENTER", "--quit-after=18446744073709552",
           "--screenshot=18446744073709552:" + (game.Path() / "a.png").string(),
           // What is quoted back keeps to its line and sets off nothing in the terminal.
           "--dir=/x\n/y\x1b[31m", "--keys=\x1b]0;title\x07\r\n", "--machine=\x9b[2J\xc2\x9b[2J"}) {
    const ProgramResult run = RunProgram(kZuba, {game.DirOption(), option});
    SCOPED_TRACE(option);
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("zuba: ")) << run.err;
    // What is not right, and what to do about it.
    EXPECT_EQ(Count(run.err, "\n"), 2u) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n" + OptionExplained("zuba"))) << run.err;
    EXPECT_EQ(run.err.find_first_of("\r\x1b\x07\x9b"), run.err.npos) << run.err;
  }
}

TEST(HostOptions, VersionAndHelpAreTheHostsOwn) {
  const ProgramResult version = RunProgram(kZubaTandy, {"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "zubatandy " ZUBA_VERSION "\n");

  const ProgramResult help = RunProgram(kZuba, {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--video", "--clock", "--machine", "--dir", "--heap", "--keys", "--quit-after"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(help.out.find("Loading Data"), std::string::npos);

  // The short forms that players type from habit, whatever comes with them.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"-h"}, {"/joy", "-?"}}) {
    const ProgramResult run = RunProgram(kZuba, arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, help.out);
  }
  EXPECT_EQ(RunProgram(kZubaTandy, {"-v"}).out, version.out);
}

TEST(HostOptions, AWordThatIsNoSwitchSaysWhereTheHelpIsAndStartsNothing) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "/joy", "help"});
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "zuba: help: neither a host option (--help lists them) nor a switch of the game (/? lists them)\n" +
                OptionExplained("zuba"));
}

TEST(HostOptions, InterruptEndsTheProgramTheOrderlyWay) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const GameDir game;
    // The real clock and a long quit time: only the signal can end the wait for a key.
    StartedProgram program(kZuba, {game.DirOption(), "/debug", "--clock=real", "--quit-after=600000"});
    // The prompt shows that the program has come to its wait. A signal sent sooner could reach it
    // during start-up and test something else.
    ASSERT_TRUE(program.WaitForOutput("Press any key to continue"));
    program.Signal(signal);
    const ProgramResult run = program.Wait();
    EXPECT_EQ(run.exitCode, 0) << signal;
    EXPECT_NE(run.out.find(kShutDownLine), std::string::npos) << signal;
    EXPECT_NE(run.out.find("Thank you for playing"), std::string::npos) << signal;
  }
}

TEST(HostOptions, QuitAfterEndsAWaitForAKey) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "/debug", "--quit-after=2000"});
  EXPECT_EQ(run.exitCode, 0);
  // The line end straight after the prompt shows that no key was taken: a key would have wiped the
  // prompt first.
  EXPECT_NE(run.out.find("Press any key to continue\r\n" + kZubaBanner + kShutDownLine), std::string::npos);
}

}  // namespace
}  // namespace test
