#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

TEST(GameFolders, TheUsersFolderIsInXdgDataHomeElseInAHomeThatIsThereElseTheWorkingDirectory) {
  const test::ScratchDir dir;
  const std::string home = dir.Path().string();
  const std::string gone = (dir.Path() / "gone").string();
  struct Case {
    std::string dataHome;
    std::string home;
    std::filesystem::path user;
  };
  for (const Case& c : std::vector<Case>{
           {"/var/games/player", home, "/var/games/player/zuba"},
           {"", home, dir.Path() / ".local/share/zuba"},
           // A relative XDG_DATA_HOME is not one at all.
           {"games", home, dir.Path() / ".local/share/zuba"},
           {"/var/games/player", "", "/var/games/player/zuba"},
           {"", "", "."},
           // The home of a system user's account, which is not there, and a folder of whatever the working
           // directory is: no home to make the player's folder in.
           {"", gone, "."},
           {"", "home", "."},
           {"/var/games/player", gone, "/var/games/player/zuba"},
       }) {
    EXPECT_EQ(DefaultGameFolders({}, c.dataHome, c.home).user, c.user) << c.dataHome << ", " << c.home;
  }
}

// The installed data lies where the package put it beside the program, the build's beside the program in the
// build folder; an installed program takes the installed data even beside a build.
TEST(GameFolders, TheDataFolderIsTheInstalledOneElseTheBuildsBesideTheProgram) {
  const test::ScratchDir prefix;
  const std::filesystem::path program = prefix.Path() / "bin/zuba";
  const std::filesystem::path installed = (program.parent_path() / ZUBA_DATA_FROM_PROGRAM).lexically_normal();
  const std::filesystem::path built = program.parent_path() / ZUBA_BUILD_DATA_FROM_PROGRAM;
  std::filesystem::create_directories(program.parent_path());
  EXPECT_EQ(DefaultGameFolders(program, "", "/home/player").data, "") << "none at all";
  std::filesystem::create_directories(built);
  EXPECT_EQ(DefaultGameFolders(program, "", "/home/player").data, built);
  std::filesystem::create_directories(installed);
  EXPECT_EQ(DefaultGameFolders(program, "/var/games/player", ""),
            (GameFolders{.user = "/var/games/player/zuba", .data = installed}));
  // Without the program's own path there is nowhere to look from.
  EXPECT_EQ(DefaultGameFolders({}, "", "/home/player").data, "");
}

}  // namespace
}  // namespace host
