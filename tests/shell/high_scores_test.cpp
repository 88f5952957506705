#include "shell/high_scores.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "pc/runtime.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

// SCORES.DAT as bytes: five entries of points, initials length, three initials and the default flag, then the
// last score, all little-endian.
std::string Entry(int32_t points, std::string initials, uint8_t isDefault, uint8_t length = 0xFF) {
  std::string entry;
  for (int i = 0; i < 4; ++i) entry += static_cast<char>(static_cast<uint32_t>(points) >> (8 * i));
  entry += static_cast<char>(length == 0xFF ? initials.size() : length);
  initials.resize(3, '?');
  entry += initials;
  entry += static_cast<char>(isDefault);
  return entry;
}
std::string Int32(int32_t value) { return Entry(value, "", 0).substr(0, 4); }

const std::string DEFAULT_FILE = Entry(80000, "COR", 1) + Entry(40000, "VAN", 1) + Entry(20000, "E_G", 1) +
                                 Entry(10000, "ADG", 1) + Entry(5000, "ETS", 1) + Int32(0);

constexpr uid_t kNobody = 65534;

// Ends the process unless it now runs as nobody, without root's right to open every file.
void BecomeNobody() {
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
    std::fprintf(stderr, "cannot become nobody\n");
    std::_Exit(1);
  }
}

class HighScoresTest : public MachineTest {
 protected:
  void SetUp() override { Boot(); }
  HighScoreTable table{};
};

TEST_F(HighScoresTest, WithoutAFileTheBuiltInTableIsUsedAndWrittenAtTheEnd) {
  EXPECT_EQ(Run([&] {
              LoadHighScores(table);
              EXPECT_EQ(dir.Read("SCORES.DAT"), "") << "nothing is written at the start";
              SaveHighScores(table);
            }),
            0);
  EXPECT_EQ(gameState.highScore, 80000);
  EXPECT_EQ(table.entries[4].Initials(), "ETS");
  EXPECT_EQ(dir.Read("SCORES.DAT"), DEFAULT_FILE);
}

TEST_F(HighScoresTest, AFileIsTakenAsItIsAndWrittenBackWithItsFortyNineBytes) {
  const std::string file = Entry(123456789, "ZZ", 0) + Entry(99, "", 0) + Entry(-5, "ABC", 1) +
                           Entry(7, "QRS", 0, 7) + Entry(300000, "XY", 0) + Int32(4242);
  dir.Write("scores.dat", file + "trailing bytes");
  EXPECT_EQ(Run([&] {
              LoadHighScores(table);
              SaveHighScores(table);
            }),
            0);
  EXPECT_EQ(gameState.highScore, 123456789);
  EXPECT_EQ(table.entries[0].Initials(), "ZZ");
  EXPECT_EQ(table.entries[1].Initials(), "");
  EXPECT_EQ(table.entries[2].points, -5) << "no range check and no sorting";
  EXPECT_EQ(table.entries[3].Initials(), "QRS") << "a length beyond three is taken as three";
  EXPECT_EQ(table.lastScore, 4242);
  std::string expected = file;
  expected[27 + 4] = 3;
  EXPECT_EQ(dir.Read("scores.dat"), expected);
}

TEST_F(HighScoresTest, AShortFileIsReadError100) {
  dir.Write("SCORES.DAT", DEFAULT_FILE.substr(0, 48));
  EXPECT_EQ(Run([&] { LoadHighScores(table); }), 100);
  EXPECT_NE(console.find("Runtime error 100 at "), std::string::npos);
  EXPECT_EQ(dir.Read("SCORES.DAT"), DEFAULT_FILE.substr(0, 48)) << "a table that was not read is not saved";
}

TEST_F(HighScoresTest, AReadOnlyFileGivesTheBuiltInTableAndCannotBeSaved) {
  const std::string file = Entry(1, "A", 0) + Entry(2, "B", 0) + Entry(3, "C", 0) + Entry(4, "D", 0) +
                           Entry(5, "E", 0) + Int32(6);
  dir.Write("SCORES.DAT", file, true);
  EXPECT_EQ(Run([&] {
              LoadHighScores(table);
              EXPECT_EQ(table.entries[0].points, 80000);
              SaveHighScores(table);
            }),
            5);
  EXPECT_EQ(dir.Read("SCORES.DAT"), file);
}

// A table the player may not both read and write (one without read permission, another player's) is shown as
// the built-in one, like any table that cannot be opened, and the save at the end is access denied: the file
// stays as it was, owner and all. Run as root, the test plays as nobody, who owns nothing here.
TEST_F(HighScoresTest, ATableThePlayerMayNotReadAndWriteIsLeftAsItWas) {
  struct Case {
    const char* name;
    std::filesystem::perms mode;
    bool anotherPlayers;
  };
  const bool root = geteuid() == 0;
  const std::filesystem::path path = dir.Path() / "SCORES.DAT";
  const std::string file = Entry(1, "A", 0) + Entry(2, "B", 0) + Entry(3, "C", 0) + Entry(4, "D", 0) +
                           Entry(5, "E", 0) + Int32(6);
  for (const Case& c : {Case{"write only", std::filesystem::perms(0200), false},
                        Case{"another player's", std::filesystem::perms(0644), true}}) {
    SCOPED_TRACE(c.name);
    // Only root can make a file that belongs to someone else.
    if (c.anotherPlayers && !root) continue;
    dir.Write("SCORES.DAT", file);
    std::filesystem::permissions(path, c.mode);
    if (root) {
      std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
      if (!c.anotherPlayers) {
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
      }
    }
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_EXIT(
        {
          if (root) BecomeNobody();
          const int code = Run([&] {
            LoadHighScores(table);
            SaveHighScores(table);
          });
          std::fprintf(stderr, "exit %d, best %d\n", code, table.entries[0].points);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "exit 5, best 80000");
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    std::filesystem::permissions(path, std::filesystem::perms(0644));
    EXPECT_EQ(dir.Read("SCORES.DAT"), file);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "nothing left beside it";
  }
}

// Recording a score after a game: the table is changed only by putting the score in, with the initials typed.
class RecordScoreTest : public GameTest {
 protected:
  // Records `score` against the built-in table with the keys pressed at their times, and answers the table.
  HighScoreTable Record(int32_t score, std::initializer_list<std::pair<uint64_t, uint16_t>> keys) {
    for (const auto& [ms, key] : keys) PressAt(ms, key);
    HighScoreTable table{};
    EXPECT_EQ(AfterStartUp([&] {
                LoadHighScores(table);
                gameState.score = score;
                RecordScore(table);
                leftInBuffer = machine().keyboard().Size();
              }),
              0);
    return table;
  }
  size_t leftInBuffer = 0;
};

constexpr uint16_t ENTER = 0x1C0D;

TEST_F(RecordScoreTest, AScoreEqualToAnEntryGoesBelowIt) {
  const HighScoreTable table = Record(80000, {{100, 'z'}, {200, ENTER}});
  EXPECT_EQ(table.entries[0].points, 80000);
  EXPECT_EQ(table.entries[0].Initials(), "COR");
  EXPECT_EQ(table.entries[1].points, 80000);
  EXPECT_EQ(table.entries[1].Initials(), "Z");
  EXPECT_EQ(table.entries[1].isDefault, 0);
  EXPECT_EQ(table.entries[2].points, 40000);
  EXPECT_EQ(table.entries[4].points, 10000) << "the 5000 entry dropped out";
  EXPECT_EQ(table.lastScore, 80000);
  EXPECT_EQ(gameState.highScore, 80000);
}

TEST_F(RecordScoreTest, ABetterScoreMovesTheTableDown) {
  const HighScoreTable table = Record(80001, {{100, ENTER}});
  EXPECT_EQ(table.entries[0].points, 80001);
  EXPECT_EQ(table.entries[0].Initials(), "") << "ENTER first gives no initials";
  EXPECT_EQ(table.entries[1].Initials(), "COR");
  EXPECT_EQ(table.entries[4].Initials(), "ADG");
  EXPECT_EQ(gameState.highScore, 80001);
}

TEST_F(RecordScoreTest, AScoreThatBeatsNothingOnlyBecomesTheLastScore) {
  const HighScoreTable table = Record(4999, {{0, 'x'}});
  EXPECT_EQ(table.lastScore, 4999);
  EXPECT_EQ(table.entries[4].points, 5000);
  EXPECT_EQ(table.entries[4].Initials(), "ETS");
  EXPECT_EQ(leftInBuffer, 1u) << "no initials were asked for";
}

TEST_F(RecordScoreTest, ThreeCharactersEndTheEntryAndAFourthWaitsForTheTitle) {
  const HighScoreTable table = Record(20001, {{100, 'a'}, {500, 'b'}, {900, '1'}, {1000, 'q'}});
  EXPECT_EQ(table.entries[2].Initials(), "AB1");
  EXPECT_EQ(leftInBuffer, 1u);
}

TEST_F(RecordScoreTest, OnlyLettersDigitsAndBlanksAreTaken) {
  // Backspace and a comma are ignored; cursor up comes as 0 and 'H', and the H is taken.
  const HighScoreTable table = Record(20001, {{100, 0x0E08}, {200, ','}, {300, 0x4800}, {700, ' '}, {1100, ENTER}});
  EXPECT_EQ(table.entries[2].Initials(), "H ");
}

TEST_F(RecordScoreTest, KeysPressedDuringTheGameAreDropped) {
  const HighScoreTable table = Record(20001, {{0, 'x'}, {0, 'y'}, {400, ENTER}});
  EXPECT_EQ(table.entries[2].Initials(), "");
}

}  // namespace
}  // namespace test
