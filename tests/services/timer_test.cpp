#include "services/timer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pc/bus.h"
#include "pc/runtime.h"
#include "services/dos_helpers.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

const Writes START_WRITES{{0x43, 0x34}, {0x40, 0x6B}, {0x40, 0x13}};
const Writes STOP_WRITES{{0x43, 0x34}, {0x40, 0xFF}, {0x40, 0xFF}};

// What was on INT 1Ch before the timer: it notes the tick count at every call.
std::vector<uint16_t> previousHandlerCalls;
void PreviousTickHandler() { previousHandlerCalls.push_back(TickCount); }

// An exit procedure installed before the timer's, so it runs after it if the timer passes the chain on.
bool earlierExitRan = false;
uint32_t divisorAtEarlierExit = 0;
void EarlierExitProcedure() {
  earlierExitRan = true;
  divisorAtEarlierExit = pc::Current().pit().Divisor(0);
}

class TimerTest : public MachineTest {
 protected:
  uint64_t Now() { return machine().clock().Now(); }

  // Lets emulated time run to `time` exactly: the event there stops the last wait on time.
  void IdleUntil(uint64_t time) {
    machine().At(time, [] {});
    while (Now() < time) pc::Idle();
  }
};

TEST_F(TimerTest, StartAndStopProgramChannel0InOrder) {
  Run([&] {
    const pc::BusRecorder bus(machine().bus());
    InitTimer();
    EXPECT_EQ(bus.Writes(), Writes{}) << "InitTimer leaves the PIT at the BIOS rate";
    StartTimer();
    EXPECT_EQ(bus.Writes(), START_WRITES);
    EXPECT_EQ(machine().pit().Divisor(0), 4971u);
    StopTimer();
    Writes both = START_WRITES;
    both.insert(both.end(), STOP_WRITES.begin(), STOP_WRITES.end());
    EXPECT_EQ(bus.Writes(), both);
    EXPECT_EQ(machine().pit().Divisor(0), 65535u);
  });
}

TEST_F(TimerTest, CountsAt240Point0285HzOfEmulatedTime) {
  Run([&] {
    InitTimer();
    TickCount = 0;
    StartTimer();
    const uint64_t start = Now();
    const uint32_t timeOfDay = machine().bios().TimeOfDay();
    IdleUntil(start + 4'100);
    EXPECT_EQ(TickCount, 0) << "the first tick comes one period of 4.1662 ms after the start";
    IdleUntil(start + 100'000'000);
    // 100 s at 240.0285 Hz; a tick of exactly 240 Hz would have made 24000.
    EXPECT_EQ(TickCount, 24002);
    // INT 08h stays with the BIOS, so its time of day runs 240 times a second as well.
    EXPECT_EQ(machine().bios().TimeOfDay() - timeOfDay, 24002u);
  });
}

TEST_F(TimerTest, PassesEveryThirteenthTickToThePreviousHandler) {
  Run([&] {
    SetIntVector(0x1C, PreviousTickHandler);
    InitTimer();
    TickCount = 0;
    previousHandlerCalls.clear();
    StartTimer();
    EXPECT_NE(GetIntVector(0x1C), PreviousTickHandler);
    while (TickCount < 40) pc::Idle();
    EXPECT_EQ(previousHandlerCalls, (std::vector<uint16_t>{13, 26, 39}));

    StopTimer();
    EXPECT_EQ(GetIntVector(0x1C), PreviousTickHandler);
    // Back at divisor 65535 (18.2068 Hz) the previous handler has every tick to itself and nothing counts.
    previousHandlerCalls.clear();
    IdleUntil(Now() + 1'000'000);
    EXPECT_EQ(previousHandlerCalls.size(), 18u);
    EXPECT_EQ(TickCount, 40);
  });
}

TEST_F(TimerTest, StartTimerKeepsTheCountItFinds) {
  Run([&] {
    InitTimer();
    TickCount = 500;
    StartTimer();
    EXPECT_EQ(TickCount, 500);
    while (TickCount == 500) pc::Idle();
    EXPECT_EQ(TickCount, 501);
  });
}

TEST_F(TimerTest, TakeTicksTakesOnlyWhatHasBeenCounted) {
  struct Case {
    uint16_t count;
    uint16_t n;
    bool taken;
    uint16_t left;
  };
  constexpr Case CASES[] = {
      {5, 0, true, 5},
      {0, 0, true, 0},
      {1, 2, false, 1},
      {2, 2, true, 0},
      {3, 2, true, 1},
      {0, 1, false, 0},
      {65535, 2, true, 65533},  // an unsigned comparison: 65535 is not -1
      {65535, 65535, true, 0},
      {65534, 65535, false, 65534},
      {1, 65535, false, 1},
  };
  // Without StartTimer nothing counts, so a failed take shows that it left the count alone.
  Run([&] {
    InitTimer();
    for (const Case& c : CASES) {
      SCOPED_TRACE("TickCount " + std::to_string(c.count) + ", TakeTicks(" + std::to_string(c.n) + ")");
      TickCount = c.count;
      EXPECT_EQ(TakeTicks(c.n), c.taken);
      EXPECT_EQ(TickCount, c.left);
    }
  });
}

TEST_F(TimerTest, FrameLoopCatchesUpAfterAStallAndThenWaitsForTicks) {
  Run([&] {
    InitTimer();
    StartTimer();
    TickCount = 0;
    while (TickCount < 10) pc::Idle();  // the program was busy for ten ticks
    for (int frame = 1; frame <= 5; ++frame) EXPECT_TRUE(TakeTicks(2)) << "frame " << frame;
    EXPECT_FALSE(TakeTicks(2));
    // A failed poll waits for the next tick rather than spinning, so the next frame is two polls away.
    EXPECT_EQ(TickCount, 1);
    EXPECT_FALSE(TakeTicks(2));
    EXPECT_TRUE(TakeTicks(2));
    EXPECT_EQ(TickCount, 0);
  });
}

TEST(TicksForFrameRate, WholeTicksInOnePeriod) {
  struct Case {
    uint16_t rate;
    uint16_t ticks;
  };
  constexpr Case CASES[] = {
      {120, 2}, {60, 4}, {240, 1}, {241, 0}, {1, 240}, {2, 120}, {3, 80}, {80, 3}, {7, 34}, {65535, 0},
  };
  for (const Case& c : CASES) EXPECT_EQ(TicksForFrameRate(c.rate), c.ticks) << "rate " << c.rate;
}

// Every way the program can end while the timer runs puts the PIT and INT 1Ch back; after StopTimer, or
// before StartTimer, the exit procedure only hands the chain on.
TEST_F(TimerTest, ExitProcedureRestoresTheTimerOnlyWhileItRuns) {
  enum class End { normal, halt, runError };
  struct Case {
    const char* what;
    bool start;
    bool stop;
    End end;
    int code;
  };
  constexpr Case CASES[] = {
      {"normal end while running", true, false, End::normal, 0},
      {"Halt while running", true, false, End::halt, 3},
      {"run-time error while running", true, false, End::runError, 204},
      {"normal end after StopTimer", true, true, End::normal, 0},
      {"Halt before StartTimer", false, false, End::halt, 0},
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    Boot();
    console.clear();
    earlierExitRan = false;
    divisorAtEarlierExit = 0;
    pc::BusRecorder bus(machine().bus());
    const int code = Run([&] {
      SetIntVector(0x1C, PreviousTickHandler);
      pc::SetExitProc(EarlierExitProcedure);
      InitTimer();
      if (c.start) StartTimer();
      if (c.stop) StopTimer();
      bus.Clear();  // only what the exit chain writes counts below
      if (c.end == End::halt) pc::Halt(static_cast<uint16_t>(c.code));
      if (c.end == End::runError) pc::RunError(static_cast<uint16_t>(c.code));
    });
    EXPECT_EQ(code, c.code);
    const bool running = c.start && !c.stop;
    EXPECT_EQ(bus.Writes(), running ? STOP_WRITES : Writes{});
    EXPECT_EQ(machine().bios().Vector(0x1C), PreviousTickHandler);
    EXPECT_TRUE(earlierExitRan) << "the timer passes the exit chain on";
    EXPECT_EQ(divisorAtEarlierExit, c.start ? 65535u : 65536u);
    EXPECT_EQ(console.starts_with("Runtime error 204 at "), c.end == End::runError) << console;
  }
}

}  // namespace
}  // namespace test
