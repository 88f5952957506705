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
    const ProgramResult run =
        RunProgram(kZuba, {game.DirOption(), "--keys=@500 ENTER", "--quit-after=12000", c.option});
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

// Files the run writes that would spoil one another, or the game's own files, by whatever path they are named.
TEST(HostFiles, OutputsThatAreOneFileOrAFileOfTheGameAreRefusedBeforeTheStart) {
  const GameDir game;
  const ScratchDir other;
  const std::string dir = game.Path().string();
  const std::string out = other.Path().string();
  other.Write("there", "a file of the player's");
  std::filesystem::create_hard_link(other.Path() / "there", other.Path() / "linked");
  std::filesystem::create_symlink(other.Path() / "not-yet", other.Path() / "link");
  std::filesystem::create_directory(other.Path() / "sub");
  other.Write("game.keys", "@500 ENTER\n");
  // A table shared by several game directories.
  other.Write("shared", "");
  std::filesystem::create_symlink(other.Path() / "shared", game.Path() / "SCORES.DAT");
  const auto same = [](const std::string& first, const std::string& second) {
    return first + " and " + second + " are one file, which would keep neither";
  };
  struct Case {
    std::vector<std::string> options;
    std::string told;
  };
  for (const Case& c : std::vector<Case>{
           {{"--trace=" + out + "/x", "--record=" + out + "/x"},
            same("--trace=" + out + "/x", "--record=" + out + "/x")},
           {{"--wav=" + out + "/x", "--record=" + out + "/sub/../x"},
            same("--wav=" + out + "/x", "--record=" + out + "/sub/../x")},
           {{"--trace=" + out + "/link", "--wav=" + out + "/not-yet"},
            same("--trace=" + out + "/link", "--wav=" + out + "/not-yet")},
           {{"--record=" + out + "/there", "--trace=" + out + "/linked"},
            same("--trace=" + out + "/linked", "--record=" + out + "/there")},
           {{"--screenshot=100:" + out + "/a.png", "--screenshot=900:" + out + "/./a.png"},
            same("--screenshot=100:" + out + "/a.png", "--screenshot=900:" + out + "/./a.png")},
           {{"--keys=@" + out + "/game.keys", "--record=" + out + "/game.keys"},
            "--record=" + out + "/game.keys is the script that --keys=@" + out + "/game.keys plays, which it would "
            "write over"},
           {{"--record=" + out + "/shared"},
            "--record=" + out + "/shared is SCORES.DAT of the game directory, where the game keeps its high scores"},
           {{"--trace=" + dir + "/map.dat"}, "--trace=" + dir + "/map.dat is MAP.DAT of the game directory, one of "
            "the game's data files"},
       }) {
    SCOPED_TRACE(c.told);
    std::vector<std::string> arguments{game.DirOption(), "/?"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramResult run = RunProgram(kZuba, arguments);
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zuba: " + c.told + "\nzuba: give each file the run writes a name of its own, and none of "
                       "the game directory's files\n");
    EXPECT_EQ(other.Read("there"), "a file of the player's");
    EXPECT_EQ(other.Read("game.keys"), "@500 ENTER\n");
    EXPECT_EQ(other.Read("shared"), "");
    EXPECT_FALSE(std::filesystem::exists(other.Path() / "x"));
    EXPECT_FALSE(std::filesystem::exists(game.Path() / "map.dat"));
  }
  // A device takes what each writes: two outputs into it lose nothing.
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "/?", "--trace=/dev/null", "--wav=/dev/null"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// Where the game would make SCORES.DAT, under a name of any letter case, as DOS finds it.
TEST(HostFiles, ARecordingIsNoTableOfHighScoresToBe) {
  const GameDir game;
  ASSERT_FALSE(std::filesystem::exists(game.Path() / "SCORES.DAT"));
  for (const std::string name : {"SCORES.DAT", "scores.dat"}) {
    const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--record=" + (game.Path() / name).string()});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_TRUE(run.err.starts_with("zuba: --record=" + (game.Path() / name).string() + " is SCORES.DAT of the game "
                                    "directory"))
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(game.Path() / name));
  }
}

}  // namespace
}  // namespace test
