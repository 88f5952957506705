/*
 * Checks the first steps of a run: reading the options from the settings file and the command
 * line, then settling the folder for the player's files. Environment variables come in through a
 * function, so each test decides what HOME and the XDG variables say. ReadOptions gives options to
 * go on with, or an exit code and a message that end the run. MakeGameFolders gives the folders or
 * a line of error text. PlaceWithoutPlayersFolder words the notice for a run that falls back to
 * the working directory, and the two have to agree on when that happens.
 */
#include "host/run_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "support/scratch_dir.h"

namespace host {
namespace {

// An environment of the test's own: only the variables given are set.
Environment EnvironmentOf(std::map<std::string, std::string> variables) {
  // The function owns the map, and the views it returns point into it, so they last only as long
  // as this Environment. A variable that is not set gives an empty view, the same as one set to
  // nothing.
  return [variables = std::move(variables)](const char* name) -> std::string_view {
    const auto found = variables.find(name);
    return found != variables.end() ? std::string_view(found->second) : std::string_view();
  };
}

class ReadOptionsTest : public ::testing::Test {
 protected:
  // The settings file in the test's XDG_CONFIG_HOME.
  void Settings(std::string_view text) const {
    // Does nothing when the folder is there already, which matters because one test calls Settings
    // several times.
    std::filesystem::create_directories(dir.Path() / "zuba");
    dir.Write("zuba/zuba.conf", text);
  }
  OptionsRead Read(const std::vector<std::string_view>& arguments) const {
    // XDG_CONFIG_HOME is the only variable set, so the settings of whoever runs the tests cannot
    // get in.
    return ReadOptions("zuba", arguments, EnvironmentOf({{"XDG_CONFIG_HOME", dir.Path().string()}}));
  }

  test::ScratchDir dir;
};

TEST_F(ReadOptionsTest, TheCommandLineGoesOverTheSettingsAndTheRunGoesOn) {
  Settings("machine=ega\nheap=9999\n");
  // The machine is named in both places and the command line wins with cga; the heap is named only
  // in the settings, so 9999 stands.
  const OptionsRead read = Read({"--machine=cga", "/safe"});
  EXPECT_EQ(read.exitCode, std::nullopt);
  EXPECT_EQ(read.message, "");
  EXPECT_EQ(read.options.machine, pc::Profile::cga);
  EXPECT_EQ(read.options.heapSize, 9999u);
  EXPECT_EQ(read.options.switches, std::vector<std::string>{"/safe"});
}

TEST_F(ReadOptionsTest, WhatEndsTheRunAtOnceSaysWhereItGoes) {
  struct Case {
    std::string settings;
    std::vector<std::string_view> arguments;
    // 0 where the user asked for the text, 64 where an option or a setting is wrong.
    int exitCode;
    std::string message;      // its start
    std::string explanation;  // what to do about it, its start
  };
  for (const Case& c : std::vector<Case>{
           {"", {"--version"}, 0, "zuba " ZUBA_VERSION "\n", ""},
           {"", {"--help"}, 0, "Usage: zuba", ""},
           {"", {"--machine=foo"}, 64, "zuba: --machine=foo: ", "mend the option, or leave it out; "},
           // The settings file is not right: the command line is not even read.
           {"machine=foo\n", {"--help"}, 64, "zuba: ",
            "the settings file " + (dir.Path() / "zuba" / "zuba.conf").string() + " is read at every start: "},
       }) {
    SCOPED_TRACE(c.settings + (c.arguments.empty() ? "" : std::string(c.arguments[0])));
    Settings(c.settings);
    const OptionsRead read = Read(c.arguments);
    EXPECT_EQ(read.exitCode, c.exitCode);
    EXPECT_TRUE(read.message.starts_with(c.message)) << read.message;
    EXPECT_TRUE(read.message.ends_with("\n")) << read.message;
    EXPECT_TRUE(read.explanation.starts_with(c.explanation)) << read.explanation;
    // Every string starts with an empty one, so the check above passes for rows that expect no
    // explanation; this one catches an explanation that should not be there.
    EXPECT_EQ(read.explanation.empty(), c.explanation.empty()) << read.explanation;
  }
  // Clears the bad setting left by the last row, which would end the run before --help is read.
  Settings("");
  EXPECT_NE(Read({"--help"}).message.find((dir.Path() / "zuba" / "zuba.conf").string()), std::string::npos)
      << "the help names the settings file";
}

TEST(GameFolders, DirIsTheOneFolderElseTheUsersIsMadeOverTheDataThatCameWithTheProgram) {
  const test::ScratchDir dir;
  Options options;
  options.directory = dir.Path() / "mine";
  const auto given = MakeGameFolders("zuba", options, "/opt/zuba/bin/zuba", EnvironmentOf({}));
  // Compares the whole structure, so apart from `user` everything must keep its default value.
  EXPECT_EQ(std::get<GameFolders>(given), GameFolders{.user = dir.Path() / "mine"});
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "mine")) << "--dir's folder is the user's to make";

  // With only HOME set, the folder lies under .local/share, and the missing folders on the way to
  // it are made too.
  const auto made = MakeGameFolders("zuba", {}, "/opt/zuba/bin/zuba", EnvironmentOf({{"HOME", dir.Path().string()}}));
  const auto& folders = std::get<GameFolders>(made);
  EXPECT_EQ(folders.user, dir.Path() / ".local/share/zuba");
  EXPECT_TRUE(std::filesystem::is_directory(folders.user));
}

TEST(GameFolders, WithoutAHomeThatIsThereTheGamePlaysInTheWorkingDirectoryAndSaysSo) {
  const test::ScratchDir dir;
  const std::string gone = (dir.Path() / "gone").string();
  const std::string here = std::filesystem::current_path().string();
  const std::string plays = ": the game plays in the working directory " + here +
                            " and keeps SCORES.DAT there (--dir=DIR names another folder)\n";
  struct Case {
    std::map<std::string, std::string> environment;
    std::string told;  // empty: the player's folder is made, and nothing is told
  };
  // HOME must be a folder that exists, but XDG_DATA_HOME need only be an absolute path: in the
  // second row its folder is not there yet and is made, although HOME is gone. A relative path is
  // refused for both.
  for (const Case& c : std::vector<Case>{
           {{{"HOME", dir.Path().string()}}, ""},
           {{{"XDG_DATA_HOME", (dir.Path() / "data").string()}, {"HOME", gone}}, ""},
           {{},
            "zuba: there is no folder for the player's files, as HOME is not set and XDG_DATA_HOME is not set" +
                plays},
           {{{"HOME", gone}},
            "zuba: there is no folder for the player's files, as HOME '" + gone +
                "' is not a folder that is there and XDG_DATA_HOME is not set" + plays},
           {{{"HOME", "home"}, {"XDG_DATA_HOME", "data"}},
            "zuba: there is no folder for the player's files, as HOME 'home' is not an absolute path and "
            "XDG_DATA_HOME 'data' is not an absolute path" + plays},
       }) {
    SCOPED_TRACE(c.told);
    const Environment environment = EnvironmentOf(c.environment);
    const auto made = MakeGameFolders("zuba", {}, "/opt/zuba/bin/zuba", environment);
    ASSERT_TRUE(std::holds_alternative<GameFolders>(made));
    // The folder is "." exactly in the rows where something is told; otherwise the player would
    // get a wrong notice or none.
    EXPECT_EQ(std::get<GameFolders>(made).user == ".", !c.told.empty());
    EXPECT_EQ(PlaceWithoutPlayersFolder("zuba", {}, environment), c.told);
    EXPECT_FALSE(std::filesystem::exists(gone)) << "no home is made for the player's folder";
  }
  Options dirGiven;
  dirGiven.directory = dir.Path();
  EXPECT_EQ(PlaceWithoutPlayersFolder("zuba", dirGiven, EnvironmentOf({})), "") << "--dir names the folder";
}

TEST(GameFolders, AUsersFolderThatCannotBeMadeIsOneLineForTheUser) {
  const test::ScratchDir dir;
  // A plain file where a folder is needed makes the creation fail whatever the user's permissions,
  // even for root.
  dir.Write("data", "a file where the folder would go");
  const Environment environment = EnvironmentOf({{"XDG_DATA_HOME", (dir.Path() / "data").string()}});
  const auto made = MakeGameFolders("zuba", {}, "/opt/zuba/bin/zuba", environment);
  // Unlike a missing home, this does not fall back to the working directory: the result is the
  // error text in place of folders.
  ASSERT_TRUE(std::holds_alternative<std::string>(made));
  EXPECT_EQ(std::get<std::string>(made),
            "zuba: cannot make the game directory " + (dir.Path() / "data" / "zuba").string() + ": Not a directory\n");
}

}  // namespace
}  // namespace host
