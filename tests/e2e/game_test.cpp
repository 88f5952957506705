#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

// SCORES.DAT with five low scores, so that any game earns a place.
std::string LowScores() {
  std::string file;
  for (int i = 0; i < 5; ++i) {
    file += std::string(1, static_cast<char>(5 - i)) + std::string(3, '\0');  // 5, 4, 3, 2, 1 points
    file += std::string("\x03LOW\x00", 5);
  }
  return file + std::string(4, '\0');
}

// A game on the fast clock by a script: ENTER on the title, then a Z every second for the whole run. The player
// goes its own way until the ghosts have caught it three times; the Zs are the initials of the new score; ESC
// from the quit ends the program on the title screen.
std::vector<std::string> WholeGame(const GameDir& game, const std::string& trace) {
  std::string keys = "@500 ENTER";
  for (int ms = 1000; ms <= 150000; ms += 1000) keys += " @" + std::to_string(ms) + " Z";
  return {game.DirOption(), "--keys=" + keys, "--quit-after=170000", "--trace=" + trace};
}

int LastScoreOf(const std::string& trace) {
  const size_t at = trace.rfind("\"score\":") + 8;
  return std::stoi(trace.substr(at, trace.find(',', at) - at));
}

class WholeGameTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WholeGameTest, FromEnterToTheInitialsAndBackToTheTitle) {
  const GameDir game;
  game.Write("SCORES.DAT", LowScores());
  const ProgramResult run = RunProgram(GetParam(), WholeGame(game, (game.Path() / "trace.jsonl").string()));
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(kShutDownLine), std::string::npos);

  const std::string trace = game.Read("trace.jsonl");
  ASSERT_FALSE(trace.empty());
  EXPECT_NE(trace.find("\"lives\":0"), std::string::npos) << "the game ran to its end";
  const int score = LastScoreOf(trace);
  EXPECT_GT(score, 0);

  const std::string scores = game.Read("SCORES.DAT");
  ASSERT_EQ(scores.size(), 49u);
  const auto points = [&](int entry) {
    return static_cast<int>(static_cast<uint8_t>(scores[9 * entry])) | static_cast<uint8_t>(scores[9 * entry + 1]) << 8;
  };
  EXPECT_EQ(points(0), score);
  EXPECT_EQ(scores.substr(4, 5), std::string("\x03ZZZ\x00", 5)) << "the new entry, earned in play";
  EXPECT_EQ(points(1), 5);
  EXPECT_EQ(scores.substr(9 * 4, 9), std::string("\x02\0\0\0\x03LOW\0", 9)) << "the 1-point entry dropped out";
  EXPECT_EQ(static_cast<uint8_t>(scores[45]) | static_cast<uint8_t>(scores[46]) << 8, score) << "the last score";
}

INSTANTIATE_TEST_SUITE_P(Editions, WholeGameTest, ::testing::Values(kZuba, kZubaTandy),
                         [](const auto& info) { return info.param == kZuba ? "Zuba" : "ZubaTandy"; });

// The lines of a trace without their first field, the time: the game's state after each step.
std::vector<std::string> Untimed(const std::string& trace) {
  std::vector<std::string> steps;
  for (size_t at = 0; at < trace.size();) {
    const size_t end = std::min(trace.find('\n', at), trace.size());
    const size_t time = trace.find(',', at);
    steps.push_back(trace.substr(time + 1, end - time - 1));
    at = end + 1;
  }
  return steps;
}

// The Tandy edition plays by the rules of the general one: on the same machine, with the same sound chip, the
// same script gives the same game, step for step, and the same table.
TEST(Game, TheTandyEditionPlaysTheGeneralEditionsGame) {
  std::vector<std::string> steps[2];
  std::string scores[2];
  for (int edition = 0; edition < 2; ++edition) {
    const GameDir game;
    game.Write("SCORES.DAT", LowScores());
    std::vector<std::string> arguments = WholeGame(game, (game.Path() / "trace.jsonl").string());
    arguments.push_back("--machine=tandy1000");
    if (edition == 0) arguments.push_back("/tandysound");
    ASSERT_EQ(RunProgram(edition == 0 ? kZuba : kZubaTandy, arguments).exitCode, 0);
    steps[edition] = Untimed(game.Read("trace.jsonl"));
    scores[edition] = game.Read("SCORES.DAT");
  }
  ASSERT_GT(steps[0].size(), 1000u);
  ASSERT_EQ(steps[1].size(), steps[0].size());
  for (size_t step = 0; step < steps[0].size(); ++step) ASSERT_EQ(steps[1][step], steps[0][step]) << "step " << step;
  EXPECT_EQ(scores[0], scores[1]);
}

// A console whose reader went away takes the rest of the text without a word, as a DOS console never fails: the
// game goes on to its end and the table keeps its score.
TEST(Game, AConsoleWhoseReaderWentAwayTakesTheRestAndTheTableKeepsTheScore) {
  const GameDir game;
  game.Write("SCORES.DAT", LowScores());
  // Standard output is a FIFO whose reader goes as soon as the program has it open, as `head` does once it has
  // read its lines.
  const std::filesystem::path fifo = game.Path() / "console";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  StartedProgram program(kZuba, WholeGame(game, (game.Path() / "trace.jsonl").string()), fifo.string());
  close(reader);
  const ProgramResult run = program.Wait();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  const std::string scores = game.Read("SCORES.DAT");
  ASSERT_EQ(scores.size(), 49u);
  EXPECT_EQ(scores.substr(4, 5), std::string("\x03ZZZ\x00", 5)) << "the new entry";
}

TEST(Game, TheSameScriptPlaysTheSameGameTwiceAndTheTraceDoesNotChangeIt) {
  std::string traces[2];
  std::string scores[2];
  for (int run = 0; run < 2; ++run) {
    const GameDir game;
    game.Write("SCORES.DAT", LowScores());
    ASSERT_EQ(RunProgram(kZuba, WholeGame(game, (game.Path() / "trace.jsonl").string())).exitCode, 0);
    traces[run] = game.Read("trace.jsonl");
    scores[run] = game.Read("SCORES.DAT");
  }
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_EQ(scores[0], scores[1]);

  const GameDir untraced;
  untraced.Write("SCORES.DAT", LowScores());
  std::vector<std::string> arguments = WholeGame(untraced, "unused");
  arguments.pop_back();
  ASSERT_EQ(RunProgram(kZuba, arguments).exitCode, 0);
  EXPECT_EQ(untraced.Read("SCORES.DAT"), scores[0]);
}

TEST(Game, EachLineOfTheTraceIsOneGameStepWithItsFields) {
  const GameDir game;
  ASSERT_EQ(RunProgram(kZuba, {game.DirOption(), "--keys=@500 ENTER @8000 ESC", "--trace=" + (game.Path() / "t").string()})
                .exitCode,
            0);
  const std::string trace = game.Read("t");
  const std::regex line(
      "\\{\"ms\":[0-9]+,\"level\":1,\"score\":[0-9]+,\"lives\":[0-9],\"dotsLeft\":[0-9]+,\"currentMode\":[01],"
      "\"scheduleIndex\":[0-9],\"blueTimer\":[0-9]+,\"player\":\\{\"x\":-?[0-9]+,\"y\":-?[0-9]+,\"direction\":[0-3],"
      "\"wantedDirection\":[0-3]\\},\"ghosts\":\\[(\\{\"x\":-?[0-9]+,\"y\":-?[0-9]+,\"direction\":[0-3],"
      "\"state\":[0-3],\"dotCounter\":-?[0-9]+\\},?){4}\\],\"bonus\":\\{\"x\":[0-9]+,\"y\":[0-9]+,\"frame\":[0-9]+,"
      "\"timer\":-?[0-9]+\\}\\}");
  size_t lines = 0;
  for (size_t at = 0; at < trace.size();) {
    const size_t end = trace.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_TRUE(std::regex_match(trace.substr(at, end - at), line)) << trace.substr(at, end - at);
    ++lines;
    at = end + 1;
  }
  // ESC at 8 s: the game ran from about 5.8 s (after the start tune and READY!) at 20 steps a second.
  EXPECT_GT(lines, 35u);
  EXPECT_LT(lines, 55u);
}

}  // namespace
}  // namespace test
