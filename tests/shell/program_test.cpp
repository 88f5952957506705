#include "shell/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "pc/bus.h"
#include "pc/runtime.h"
#include "services/timer.h"
#include "shell/high_scores.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

constexpr Banner BANNER{"zuba test", "the tagline"};
const std::string BANNER_LINES = "\r\nzuba test\r\nthe tagline\r\n\r\n";

// An exit procedure installed before every module's: it runs last, and sees what the others left.
bool firstExitRan = false;
pc::InterruptHandler tickVectorAtFirstExit = nullptr;
void FirstExitProcedure() {
  firstExitRan = true;
  tickVectorAtFirstExit = pc::Current().bios().Vector(0x1C);
}

class ProgramTest : public MachineTest {
 protected:
  void SetUp() override { firstExitRan = false; }

  void BootWith(std::string commandTail, uint32_t heapSize = pc::Heap::kDefaultSize) {
    pc::MachineOptions options;
    options.commandTail = std::move(commandTail);
    options.heapSize = heapSize;
    Boot(std::move(options));
  }

  // The game's data files, as a player's game directory has them.
  void CopyGameData() {
    for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) dir.CopyFrom(entry.path());
  }

  // The program as an edition runs it, after an exit procedure of its own.
  int RunProgramBody() {
    return Run([] {
      pc::SetExitProc(FirstExitProcedure);
      InitTimer();
      ProgramBody(BANNER, nullptr);
    });
  }
};

TEST_F(ProgramTest, DebugReportHoldsTheStartUntilAKeyComes) {
  BootWith("/debug");
  CopyGameData();
  PressAt(3000, 'k');
  std::string consoleBeforeKey;
  machine().At(2'999'000, [&] { consoleBeforeKey = console; });
  EXPECT_EQ(RunProgramBody(), 0);
  EXPECT_TRUE(consoleBeforeKey.ends_with("\r\nPress any key to continue\r\n")) << consoleBeforeKey;
  EXPECT_GE(machine().clock().Now(), 3'000'000u);
  EXPECT_NE(console.find("Press any key to continue\r\n" + BANNER_LINES + "Halted: Graphics"), std::string::npos);
}

// The console that has no room left for the report of the run-time error leaves it to standard error.
void ExpectTheReportOnStandardError(const std::string& told) {
  EXPECT_TRUE(std::regex_match(told, std::regex("Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"))) << told;
}

TEST_F(ProgramTest, ARunTimeErrorWhileTheTimerRunsRestoresItBeforeTheReport) {
  // The console takes everything up to "Starting Timer"; the " - Complete" after StartTimer is lost.
  consoleRoom = (BANNER_LINES + "26624\r\nLoading Data\r\nInitializing Sprites System\r\n\r\nStarting Timer").size();
  Boot();
  CopyGameData();
  const pc::BusRecorder bus(machine().bus());
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunProgramBody(), 101);
  ExpectTheReportOnStandardError(testing::internal::GetCapturedStderr());
  const Writes expected{{0x43, 0x34}, {0x40, 0x6B}, {0x40, 0x13}, {0x43, 0x34}, {0x40, 0xFF}, {0x40, 0xFF}};
  EXPECT_EQ(bus.Writes(), expected);
  EXPECT_TRUE(firstExitRan);
  EXPECT_EQ(tickVectorAtFirstExit, &pc::Bios::Iret);
}

// What a game leaves in the table, standing in for one.
void AGameOf4242Points() { highScores.lastScore = 4242; }

// A console that fails after a game (standard output on a disk that has filled up) still ends the program with
// its run-time error, but the exit chain saves the table with the game's score first.
TEST_F(ProgramTest, AConsoleThatFailsAfterAGameEndsTheProgramOnlyAfterTheTableIsSaved) {
  consoleRoom = (BANNER_LINES + "26624\r\nLoading Data\r\nInitializing Sprites System\r\n\r\n" +
                 "Starting Timer - Complete\r\nStarting Sound - Complete\r\n")
                    .size();
  Boot();
  CopyGameData();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run([] {
              pc::SetExitProc(FirstExitProcedure);
              InitTimer();
              ProgramBody(BANNER, AGameOf4242Points);
            }),
            101);
  ExpectTheReportOnStandardError(testing::internal::GetCapturedStderr());
  EXPECT_TRUE(firstExitRan);
  const std::string scores = dir.Read("SCORES.DAT");
  ASSERT_EQ(scores.size(), 49u);
  EXPECT_EQ(scores.substr(45), std::string("\x92\x10\0\0", 4));
}

TEST_F(ProgramTest, TooLittleHeapStartsNothing) {
  BootWith("", 9999);
  CopyGameData();
  const pc::BusRecorder bus(machine().bus());
  EXPECT_EQ(RunProgramBody(), 0);
  EXPECT_TRUE(console.starts_with(BANNER_LINES + "9999\r\nzuba needs at least 10000 bytes")) << console;
  EXPECT_EQ(console.find("Loading Data"), std::string::npos);
  EXPECT_EQ(bus.Writes(), Writes{});
  EXPECT_TRUE(firstExitRan);
}

TEST_F(ProgramTest, AMissingTextsFileRunsTheExitChainThenReports) {
  BootWith("/?");
  EXPECT_EQ(RunProgramBody(), 2);
  EXPECT_TRUE(firstExitRan);
  EXPECT_TRUE(console.starts_with(BANNER_LINES + "Runtime error 2 at ")) << console;
}

}  // namespace
}  // namespace test
