#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace test {
namespace {

// A line of the trace, as much of it as these tests read.
struct Step {
  int ms = 0;
  int score = 0;
  int lives = 0;
  int dotsLeft = 0;
  int wantedDirection = 0;
  int bonusFrame = 0;
};

int Field(const std::string& line, const std::string& name, size_t from = 0) {
  const size_t at = line.find("\"" + name + "\":", from) + name.size() + 3;
  return std::stoi(line.substr(at));
}

std::vector<Step> StepsOf(const std::string& trace) {
  std::vector<Step> steps;
  for (size_t at = 0, end = 0; (end = trace.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = trace.substr(at, end - at);
    steps.push_back({.ms = Field(line, "ms"),
                     .score = Field(line, "score"),
                     .lives = Field(line, "lives"),
                     .dotsLeft = Field(line, "dotsLeft"),
                     .wantedDirection = Field(line, "wantedDirection"),
                     .bonusFrame = Field(line, "frame", line.find("\"bonus\""))});
  }
  return steps;
}

enum Way { UP, RIGHT, DOWN, LEFT };

struct StickMove {
  int ms;
  Way way;
};

// Where the stick is pushed in the game, and when: always to the full, on one axis. The game starts at 1 s, by
// a button on the title screen, and plays from 2 s on, a step every 50 ms; each move comes just after the step
// that brings the player to a cell's centre, and counts from the next.
constexpr StickMove ROUTE[] = {
    {2022, LEFT},   {2172, UP},     {2422, DOWN},  {2722, LEFT},  {3122, UP},    {3522, LEFT},   {3922, UP},
    {6122, RIGHT},  {6522, UP},     {7072, RIGHT}, {9571, DOWN},  {10571, LEFT}, {11271, UP},    {11671, RIGHT},
    {11771, UP},    {12171, DOWN},  {12621, RIGHT}, {13021, LEFT}, {13621, DOWN}, {14921, LEFT}, {15321, DOWN},
    {15721, LEFT},
};

std::string StickWords(Way way) {
  switch (way) {
    case UP:
      return "JX=0 JY=-1";
    case RIGHT:
      return "JX=+1 JY=0";
    case DOWN:
      return "JX=0 JY=+1";
    case LEFT:
      return "JX=-1 JY=0";
  }
  return {};
}

// Whether the player wants to go `wanted` at `ms` as the stick says: the way it points, or in the two cycles of
// 50 ms that the game may take to read a move, the way it pointed before.
bool FollowsTheStick(int wanted, int ms) {
  Way before = LEFT;  // where the player goes from its start
  Way now = LEFT;
  for (const StickMove& move : ROUTE) {
    if (move.ms > ms) break;
    if (move.ms + 100 <= ms) before = move.way;
    now = move.way;
  }
  return wanted == now || wanted == before;
}

class JoystickGame : public ::testing::TestWithParam<std::string> {};

TEST_P(JoystickGame, SteeredByTheStickAloneReachesTheFirstBonusItemAndEatsIt) {
  const GameDir game;
  // The stick at rest is calibrated with button 0, the sound goes off for a READY! of a fixed length, and button
  // 0 starts the game.
  std::string keys = "@300 JB0 @400 JB0UP @700 O @1000 JB0 @1100 JB0UP";
  for (const StickMove& move : ROUTE) keys += " @" + std::to_string(move.ms) + " " + StickWords(move.way);
  const ProgramResult run = RunProgram(GetParam(), {game.DirOption(), "/joy", "--keys=" + keys, "--quit-after=18000",
                                                    "--trace=" + (game.Path() / "t").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const std::vector<Step> steps = StepsOf(game.Read("t"));
  ASSERT_GT(steps.size(), 250u);
  EXPECT_LT(steps.front().ms, 2100) << "the button started the game";
  bool eaten = false;
  for (size_t k = 0; k < steps.size(); ++k) {
    const Step& step = steps[k];
    EXPECT_TRUE(FollowsTheStick(step.wantedDirection, step.ms)) << step.wantedDirection << " at " << step.ms << " ms";
    EXPECT_EQ(step.lives, 3) << step.ms;
    if (k > 0 && steps[k - 1].bonusFrame == 56 && step.bonusFrame == 95) {
      EXPECT_EQ(step.score - steps[k - 1].score, 100) << "the cherry of level 1, eaten at " << step.ms << " ms";
      EXPECT_LE(step.dotsLeft, 174);
      eaten = true;
    }
  }
  EXPECT_TRUE(eaten);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, JoystickGame, ::testing::Values(kZuba, kZubaTandy),
                         [](const auto& info) { return info.index == 0 ? "zuba" : "zubatandy"; });

TEST(Joystick, WithoutAJoystickTheSwitchGoesStraightOnToTheTitleAndTheKeyboardPlays) {
  const GameDir game;
  std::string traces[2];
  for (const bool joy : {false, true}) {
    std::vector<std::string> arguments{game.DirOption(), "--keys=@500 ENTER @3000 UP @8000 ESC",
                                       "--trace=" + (game.Path() / "t").string()};
    if (joy) arguments.emplace_back("/joy");
    const ProgramResult run = RunProgram(kZuba, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    traces[joy] = game.Read("t");
    const std::vector<Step> steps = StepsOf(traces[joy]);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().wantedDirection, UP) << "the keys steer";
  }
  EXPECT_EQ(traces[1], traces[0]) << "the same game, step for step";
}

}  // namespace
}  // namespace test
