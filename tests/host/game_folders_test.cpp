#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "host/command_line.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

TEST(GameFolders, TheUsersFolderIsInXdgDataHomeElseInHome) {
  struct Case {
    std::string_view dataHome;
    std::string_view home;
    std::filesystem::path user;
  };
  for (const Case& c : {
           Case{"/var/games/player", "/home/player", "/var/games/player/zuba"},
           Case{"", "/home/player", "/home/player/.local/share/zuba"},
           // A relative XDG_DATA_HOME is not one at all.
           Case{"games", "/home/player", "/home/player/.local/share/zuba"},
           Case{"/var/games/player", "", "/var/games/player/zuba"},
           Case{"", "", "."},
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
  EXPECT_EQ(DefaultGameFolders(program, "", "/home/player"),
            (GameFolders{.user = "/home/player/.local/share/zuba", .data = installed}));
  // Without the program's own path there is nowhere to look from.
  EXPECT_EQ(DefaultGameFolders({}, "", "/home/player").data, "");
}

}  // namespace
}  // namespace host
