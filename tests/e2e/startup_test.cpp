#include <gtest/gtest.h>

#include <regex>
#include <utility>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

const std::string kDisclaimerStart = "\r\nThank you for playing zuba.";

TEST(StartUp, PlainStartRunsStartUpAndShutDownAndEndsWithTheDisclaimer) {
  for (const auto& [program, banner] : {std::pair{kZuba, kZubaBanner}, std::pair{kZubaTandy, kZubaTandyBanner}}) {
    const GameDir game;
    const ProgramResult run = RunProgram(program, {game.DirOption()});
    SCOPED_TRACE(program);
    EXPECT_EQ(run.exitCode, 0);
    const std::string expected = banner + "26624\r\n" + kStartUpLines + banner + kShutDownLine;
    ASSERT_EQ(run.out.substr(0, expected.size()), expected);
    EXPECT_EQ(run.out.substr(expected.size(), kDisclaimerStart.size()), kDisclaimerStart);
    EXPECT_EQ(Count(run.out, kDisclaimerStart), 1u);
    EXPECT_TRUE(run.out.ends_with("\r\n"));
    EXPECT_EQ(run.err, "");
  }
}

TEST(StartUp, TooLittleHeapShowsTheMemoryTextAndEnds) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--heap=9999"});
  EXPECT_EQ(run.exitCode, 0);
  const std::string expected = kZubaBanner + "9999\r\nzuba needs at least 10000 bytes of free heap";
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
  EXPECT_EQ(run.out.find("Loading Data"), std::string::npos);
  EXPECT_EQ(run.out.find("Halted"), std::string::npos);
  EXPECT_EQ(run.out.find("Thank you"), std::string::npos);
}

TEST(StartUp, ExactlyTheSmallestHeapIsEnough) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--heap=10000"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find(kZubaBanner + "10000\r\n" + kStartUpLines), std::string::npos);
  EXPECT_NE(run.out.find(kShutDownLine), std::string::npos);
}

TEST(StartUp, DebugReportWaitsForAKeyBeforeTheGameGoesOn) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "/debug", "--keys=@3000 x", "--quit-after=60000"});
  EXPECT_EQ(run.exitCode, 0);
  const std::regex report(
      "Starting Sound - Complete\r\n\r\nDos Free:[1-9][0-9]*\r\nHeap Free:26624\r\nStack Free:[1-9][0-9]*\r\n\r\n"
      "Press any key to continue\r\n" +
      kZubaBanner + kShutDownLine);
  EXPECT_TRUE(std::regex_search(run.out, report)) << run.out;
}

TEST(StartUp, MissingTextsFileIsRunTimeError2AfterTheExitChain) {
  for (const std::vector<std::string>& switches : {std::vector<std::string>{}, {"/?"}}) {
    GameDir game;
    std::filesystem::remove(game.Path() / "TEXTS.TDT");
    std::vector<std::string> arguments{game.DirOption()};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    const ProgramResult run = RunProgram(kZuba, arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\r\nRuntime error 2 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$")))
        << run.out;
    // The same failing place is named the same way every time.
    EXPECT_EQ(RunProgram(kZuba, arguments).out, run.out);
  }
}

TEST(StartUp, ALostConsoleIsRunTimeError101ReportedOnStandardError) {
  const GameDir game;
  StartedProgram program(kZuba, {game.DirOption()}, "/dev/full");
  const ProgramResult run = program.Wait();
  EXPECT_EQ(run.exitCode, 101);
  EXPECT_TRUE(std::regex_match(run.err, std::regex("Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"))) << run.err;
}

TEST(StartUp, DataFilesAreFoundWhateverTheirLetterCase) {
  const GameDir game;
  std::filesystem::rename(game.Path() / "TEXTS.TDT", game.Path() / "texts.tdt");
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "/?"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("Usage: ZUBA"), std::string::npos);
}

}  // namespace
}  // namespace test
