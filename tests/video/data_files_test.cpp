#include "video/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/runtime.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

// The game's data files, each loaded as the start-up loads them, with one of them changed.
class DataFilesTest : public MachineTest {
 protected:
  void SetUp() override {
    Boot();
    for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) dir.CopyFrom(entry.path());
  }
};

// A file shorter than what the title and the game read of it ends the start as a short read does, naming the
// file; one that holds all of it, and more, is taken.
TEST_F(DataFilesTest, EachFileMustHoldWhatTheTitleAndTheGameReadOfIt) {
  const std::string map = dir.Read("MAP.DAT");
  struct Case {
    const char* name;
    const char* file;
    std::string content;
    std::optional<std::string> failing;  // the file of the short read
  };
  for (const Case& c : std::vector<Case>{
           {"the game's own", "MAP.DAT", map, std::nullopt},
           {"a maze that ends early", "MAP.DAT", map.substr(0, 100), "MAP.DAT"},
           {"a maze without the code of its last run", "MAP.DAT", map.substr(0, map.size() - 1), "MAP.DAT"},
           {"more after the maze", "MAP.DAT", map + "\x85!", std::nullopt},
           {"a tile past the last, drawn after the maze", "MAP.DAT", map + "2", "MAPTILES.DAT"},
           {"a run of no cells of that tile", "MAP.DAT", map + "\x80" "2", std::nullopt},
           {"one tile short", "MAPTILES.DAT", std::string(40 * 24 + 23, '\0'), "MAPTILES.DAT"},
           {"every tile", "MAPTILES.DAT", std::string(41 * 24, '\0'), std::nullopt},
           {"one sprite frame short", "SPRITES.DAT", std::string(108 * 60 - 1, '\0'), "SPRITES.DAT"},
           {"every sprite frame", "SPRITES.DAT", std::string(108 * 60, '\0'), std::nullopt},
           {"a short font", "FONTS.FNT", std::string(1151, '\0'), "FONTS.FNT"},
       }) {
    SCOPED_TRACE(c.name);
    const std::string good = dir.Read(c.file);
    dir.Write(c.file, c.content);
    const int code = Run([] {
      LoadGameData();
      FreeGameData();
    });
    dir.Write(c.file, good);
    if (!c.failing) {
      EXPECT_EQ(code, 0) << console;
      continue;
    }
    EXPECT_EQ(code, 100);
    EXPECT_EQ(pc::LastProgramEnd().file, (pc::FileFault{*c.failing, pc::FileOperation::read}));
  }
}

}  // namespace
}  // namespace test
