#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"

namespace test {
namespace {

// Steers through the first corners of the maze, into the ghosts, and gives up with ESC; the headless quit
// follows a second after.
constexpr std::string_view kGame = "--keys=@500 ENTER @5900 LEFT @7000 UP @8200 RIGHT @9500 UP @12000 LEFT @16000 ESC";

struct Played {
  ProgramResult run;
  std::string trace;
  std::string scores;
};

Played Play(const std::string& program, std::vector<std::string> arguments) {
  const GameDir game;
  arguments.push_back(game.DirOption());
  arguments.push_back("--trace=" + (game.Path() / "trace.jsonl").string());
  Played played{.run = RunProgram(program, arguments), .trace = {}, .scores = {}};
  played.trace = game.Read("trace.jsonl");
  played.scores = game.Read("SCORES.DAT");
  return played;
}

TEST(RecordedGames, ARecordingReplaysTheSameGameAndIsAScriptThatRecordsTheSame) {
  const ScratchDir files;
  const std::string recording = (files.Path() / "game.keys").string();
  const Played played = Play(kZuba, {std::string(kGame), "--record=" + recording, "/speaker"});
  ASSERT_EQ(played.run.exitCode, 0) << played.run.err;
  ASSERT_GT(played.trace.size(), 10'000u) << "a game was played";
  const std::string recorded = files.Read("game.keys");
  EXPECT_TRUE(recorded.starts_with("# A game of zuba, recorded")) << recorded;
  for (const std::string_view line :
       {"\n#!format 1\n", "\n#!program zuba\n", "\n#!machine vga\n", "\n#!adapter vga\n", "\n#!cards adlib,cms:220\n",
        "\n#!switches /speaker\n", "\n#!heap 26624\n", "\n#!joystick auto\n", "\n@500 ENTER\n", "\n@5900 LEFT\n",
        "\n@16000 ESC\n", "\n@17000 QUIT\n"}) {
    EXPECT_NE(recorded.find(line), std::string::npos) << line << " in:\n" << recorded;
  }
  EXPECT_TRUE(recorded.substr(recorded.rfind('\n', recorded.size() - 2)).starts_with("\n#!end "))
      << "it ends with its closing line:\n" << recorded;

  // Played again from the recording, recorded again: the same game, and the same recording.
  const std::string again = (files.Path() / "again.keys").string();
  const Played replayed = Play(kZuba, {"--keys=@" + recording, "--record=" + again, "/speaker"});
  ASSERT_EQ(replayed.run.exitCode, 0) << replayed.run.err;
  EXPECT_EQ(replayed.trace, played.trace);
  EXPECT_EQ(replayed.scores, played.scores);
  EXPECT_EQ(replayed.run.out, played.run.out);
  EXPECT_EQ(files.Read("again.keys"), recorded);
}

// A recording replays only as it was recorded: one cut short by a crash or a kill only when asked to, up to its
// last whole line; one changed after it was recorded not at one; one from before recordings checked themselves
// with a line that says so. Its switches are the same in any letter case and order, as the game reads them.
TEST(RecordedGames, ARecordingThatIsCutOrChangedIsRefusedWith65UnlessItIsOnlyCutAndThatIsAskedFor) {
  const ScratchDir files;
  const std::string recording = (files.Path() / "game.keys").string();
  const Played played = Play(kZuba, {std::string(kGame), "--record=" + recording, "/speaker"});
  ASSERT_EQ(played.run.exitCode, 0) << played.run.err;
  const std::string recorded = files.Read("game.keys");
  const auto replaced = [&recorded](std::string_view from, std::string_view to) {
    std::string changed = recorded;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  const std::string keys = "--keys=@" + recording;
  const std::string refused = "zuba: a recording plays only as it was recorded: record the game again, or play its "
                              "keys as a script of your own, which is taken as it is written without the "
                              "recording's lines of #!\n";
  // In the middle of the time of its last key.
  files.Write("game.keys", recorded.substr(0, recorded.find("@16000 ESC") + 3));
  Played replayed = Play(kZuba, {keys, "/speaker"});
  EXPECT_EQ(replayed.run.exitCode, 65);
  EXPECT_EQ(replayed.run.err, "zuba: " + keys + ": the recording ends without its closing line, as a crash or a "
                              "kill leaves it: --replay-cut plays it up to its last whole line\n" + refused);
  EXPECT_EQ(replayed.scores, "") << "nothing was played";
  replayed = Play(kZuba, {keys, "--replay-cut", "/speaker"});
  EXPECT_EQ(replayed.run.exitCode, 0) << replayed.run.err;
  EXPECT_EQ(replayed.run.err, "");
  // Up to a second after the last key of its whole lines, when the game is asked to end, the game it recorded.
  const size_t lastLine = played.trace.find("{\"ms\":13");
  ASSERT_NE(lastLine, std::string::npos);
  EXPECT_EQ(replayed.trace.substr(0, lastLine), played.trace.substr(0, lastLine));

  files.Write("game.keys", replaced("@9500 UP", "@9501 UP"));
  replayed = Play(kZuba, {keys, "--replay-cut", "/speaker"});
  EXPECT_EQ(replayed.run.exitCode, 65);
  EXPECT_EQ(replayed.run.err, "zuba: " + keys + ": the recording's closing line does not match the lines before "
                              "it, which were changed after it was recorded\n" + refused);

  std::string earlier = replaced("#!format 1\n", "");
  earlier.erase(earlier.rfind("#!end "));
  files.Write("game.keys", earlier);
  replayed = Play(kZuba, {keys, "/SPEAKER"});
  EXPECT_EQ(replayed.run.exitCode, 0) << replayed.run.err;
  EXPECT_EQ(replayed.run.err, "zuba: " + keys + ": a recording of an earlier version, which does not check itself: "
                              "it plays as it is, though it may have been cut short or changed\n");
  EXPECT_EQ(replayed.trace, played.trace);
}

// Each fact of the recording that this run does not share is told, and nothing is played.
TEST(RecordedGames, AReplayOnARunThatDiffersSaysWhatDiffersAndEndsWith65) {
  const ScratchDir files;
  files.Write("game.keys",
              "#!program zuba\n#!machine vga\n#!cards adlib,cms:220\n#!switches\n#!heap 26624\n@500 ENTER\n");
  const std::string keys = "--keys=@" + (files.Path() / "game.keys").string();
  struct Case {
    std::string program;
    std::vector<std::string> arguments;
    std::string differs;
  };
  for (const Case& c : std::vector<Case>{
           {kZuba, {"--machine=ega"}, "it was recorded with --machine=vga, and this run has --machine=ega"},
           {kZuba, {"--cards=adlib"}, "it was recorded with --cards=adlib,cms:220, and this run has --cards=adlib"},
           {kZuba, {"/joy"}, "it was recorded without switches, and this run has the switches '/joy'"},
           {kZuba, {"--heap=30000"}, "it was recorded with --heap=26624, and this run has --heap=30000"},
           {kZubaTandy, {"--machine=vga"}, "it was recorded by zuba, and this is zubatandy"},
       }) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(keys);
    const GameDir game;
    arguments.push_back(game.DirOption());
    const ProgramResult run = RunProgram(c.program, arguments);
    EXPECT_EQ(run.exitCode, 65) << c.differs;
    EXPECT_EQ(run.out, "") << c.differs;
    const std::string program = c.program == kZuba ? "zuba" : "zubatandy";
    EXPECT_EQ(run.err, program + ": " + keys + ": " + c.differs + ": the game would not play out as it did\n" +
                           program + ": replay it with the machine, the cards and the switches that its lines of #! "
                           "name\n");
    EXPECT_FALSE(std::filesystem::exists(game.Path() / "SCORES.DAT")) << c.differs;
  }
}

TEST(RecordedGames, AScriptFileOrARecordingThatCannotBeHadEndsWith64BeforeTheStart) {
  const ScratchDir files;
  files.Write("bad.keys", "@500 ENTER\n@600 ENTRE\n");
  struct Case {
    std::string argument;
    std::string error;
  };
  const std::string folder = files.Path().string();
  for (const Case& c : std::vector<Case>{
           {"--keys=@" + folder + "/bad.keys", "zuba: --keys: " + folder + "/bad.keys:2: 'ENTRE' is not a key"},
           {"--keys=@" + folder + "/none.keys", "zuba: --keys: " + folder + "/none.keys: cannot read it: No such file"},
           {"--record=" + folder + "/gone/game.keys", "zuba: --record=" + folder + "/gone/game.keys: a file in a"},
           {"--record=" + folder, "zuba: --record=" + folder + ": cannot write it: Is a directory"},
       }) {
    const GameDir game;
    const ProgramResult run = RunProgram(kZuba, {c.argument, game.DirOption()});
    EXPECT_EQ(run.exitCode, 64) << c.argument;
    EXPECT_TRUE(run.err.starts_with(c.error)) << c.argument << " gave: " << run.err;
    EXPECT_EQ(run.out, "") << c.argument;
  }
}

}  // namespace
}  // namespace test
