#include "pc/machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <thread>
#include <vector>

#include "support/machine_fixture.h"

namespace test {
namespace {

using Kind = pc::BusEvent::Kind;

// Interrupt handlers are plain function pointers, as on the real machine, so what they see is kept here.
std::vector<uint64_t> tickTimes;
std::vector<bool> flagInHandler;

void RecordTick() {
  tickTimes.push_back(pc::Current().clock().Now());
  flagInHandler.push_back(pc::Current().bus().InterruptsEnabled());
}

// A handler that starts with CLI and leaves it to its IRET to enable interrupts again, as many do.
void ClearingTick() {
  pc::Cli();
  RecordTick();
}

// A handler that touches a port, so that it costs time and appears on the bus.
void PortTick() {
  pc::In(0x61);
  RecordTick();
}

class MachineTimeTest : public MachineTest {
 protected:
  void SetUp() override {
    tickTimes.clear();
    flagInHandler.clear();
  }
  void StartGameRate() {
    pc::Out(0x43, 0x34);
    pc::Out(0x40, 0x6B);
    pc::Out(0x40, 0x13);
  }
  uint32_t BiosTimeOfDay() {
    uint32_t count = 0;
    for (uint16_t i = 0; i < 4; ++i) count |= uint32_t{machine().bios().PeekByte(0x0040, 0x006C + i)} << (8 * i);
    return count;
  }
};

TEST_F(MachineTimeTest, EveryPortAccessCostsAMicrosecond) {
  pc::Machine& m = Boot();
  pc::BusRecorder recorder(m.bus());
  const uint64_t start = m.clock().Now();
  pc::In(0x300);  // a port nobody answers
  EXPECT_EQ(m.clock().Now(), start + 1);
  pc::Out(0x3D8, 0x09);
  EXPECT_EQ(m.clock().Now(), start + 2);
  pc::OutWord(0x3D4, 0x7F04);
  EXPECT_EQ(m.clock().Now(), start + 4);

  // OutWord on an 8-bit bus: the low byte to the port, then the high byte to the next one.
  const std::vector<pc::BusEvent> expected{{Kind::in, 0x300, 0xFF, start + 1},
                                           {Kind::out, 0x3D8, 0x09, start + 2},
                                           {Kind::out, 0x3D4, 0x04, start + 3},
                                           {Kind::out, 0x3D5, 0x7F, start + 4}};
  EXPECT_EQ(recorder.Events(), expected);
}

TEST_F(MachineTimeTest, RecorderSeesCliAndStiBetweenThePortAccesses) {
  pc::Machine& m = Boot();
  pc::BusRecorder recorder(m.bus());
  pc::Cli();
  pc::Out(0x70, 0x80);
  pc::Sti();
  ASSERT_EQ(recorder.Events().size(), 3u);
  EXPECT_EQ(recorder.Events()[0].kind, Kind::cli);
  EXPECT_EQ(recorder.Events()[1].kind, Kind::out);
  EXPECT_EQ(recorder.Events()[2].kind, Kind::sti);
  EXPECT_LT(recorder.Events()[0].time, recorder.Events()[1].time);
  EXPECT_TRUE(m.bus().InterruptsEnabled());
}

TEST_F(MachineTimeTest, FastModeRunsTheSameWayEveryTime) {
  const auto runOnce = [this] {
    tickTimes.clear();
    pc::Machine& m = Boot();
    pc::BusRecorder recorder(m.bus());
    m.dos().SetVector(0x1C, PortTick);
    PressAt(40, 0x1C0D);
    StartGameRate();
    for (int i = 0; i < 200; ++i) {
      if (m.dos().KeyReady()) m.dos().ReadKey();
      pc::In(0x201);
      pc::Idle();
    }
    return std::pair(recorder.Events(), tickTimes);
  };
  const auto first = runOnce();
  const auto second = runOnce();
  EXPECT_GT(first.second.size(), 150u);
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
}

TEST_F(MachineTimeTest, TicksReachTheInstalledHandlerThroughTheBios) {
  pc::Machine& m = Boot();
  m.dos().SetVector(0x1C, RecordTick);
  StartGameRate();
  while (tickTimes.size() < 5) pc::Idle();
  EXPECT_EQ(m.bios().TimeOfDay(), 5u);
  EXPECT_EQ(BiosTimeOfDay(), 5u);
  for (size_t i = 1; i < tickTimes.size(); ++i) EXPECT_NEAR(double(tickTimes[i] - tickTimes[i - 1]), 4166.2, 1.0);
}

TEST_F(MachineTimeTest, DefaultHandlerDoesNothingButTheBiosStillCounts) {
  pc::Machine& m = Boot();
  EXPECT_EQ(m.dos().GetVector(0x1C), &pc::Bios::Iret);
  StartGameRate();
  for (int i = 0; i < 240; ++i) pc::Idle();
  EXPECT_EQ(BiosTimeOfDay(), 240u);
}

TEST_F(MachineTimeTest, TicksArriveOnlyAtPollPoints) {
  pc::Machine& m = Boot();
  m.dos().SetVector(0x1C, RecordTick);
  StartGameRate();
  // Emulated time passing on its own is not a poll point: the program has not looked at the machine yet.
  m.clock().Advance(20'000);
  EXPECT_TRUE(tickTimes.empty());
  pc::In(0x60);
  EXPECT_EQ(tickTimes.size(), 4u);
}

TEST_F(MachineTimeTest, WithInterruptsDisabledOneTickIsHeldAndTheRestAreLost) {
  pc::Machine& m = Boot();
  m.dos().SetVector(0x1C, RecordTick);
  StartGameRate();
  pc::Idle();
  ASSERT_EQ(tickTimes.size(), 1u);
  pc::Cli();
  for (int i = 0; i < 10; ++i) pc::Idle();
  EXPECT_EQ(tickTimes.size(), 1u);
  const uint64_t enabledAt = m.clock().Now();
  pc::Sti();
  ASSERT_EQ(tickTimes.size(), 2u);
  EXPECT_GE(tickTimes[1], enabledAt);
  EXPECT_EQ(BiosTimeOfDay(), 2u);
  // Then the ticks come at the rate again.
  pc::Idle();
  EXPECT_EQ(tickTimes.size(), 3u);
}

TEST_F(MachineTimeTest, HandlerRunsWithInterruptsDisabledAndItsIretEnablesThem) {
  pc::Machine& m = Boot();
  m.dos().SetVector(0x1C, ClearingTick);
  StartGameRate();
  for (int i = 0; i < 3; ++i) pc::Idle();
  // A handler that disables interrupts must not keep them off once it has returned.
  EXPECT_EQ(tickTimes.size(), 3u);
  EXPECT_TRUE(m.bus().InterruptsEnabled());
  m.dos().SetVector(0x1C, RecordTick);
  pc::Idle();
  ASSERT_EQ(flagInHandler.size(), 4u);
  EXPECT_FALSE(flagInHandler.back());
}

TEST_F(MachineTimeTest, IdleReturnsAfterTheNextTick) {
  pc::Machine& m = Boot();
  m.dos().SetVector(0x1C, RecordTick);
  StartGameRate();
  for (int i = 1; i <= 3; ++i) {
    const uint64_t due = m.pit().NextTimerInterrupt();
    pc::Idle();
    ASSERT_EQ(tickTimes.size(), size_t(i));
    EXPECT_EQ(tickTimes.back(), due);
    EXPECT_EQ(m.clock().Now(), due);
  }
}

TEST_F(MachineTimeTest, IdleNeverWaitsLongerThanTheLongestIdle) {
  pc::Machine& m = Boot();
  // At the BIOS rate the next tick is just inside the limit.
  uint64_t before = m.clock().Now();
  pc::Idle();
  EXPECT_EQ(m.clock().Now(), pc::Pit::MicrosecondsFor(65536));
  EXPECT_LE(m.clock().Now() - before, pc::Machine::kLongestIdle);
  // A channel stopped by its control word interrupts never again, and HLT still returns.
  pc::Out(0x43, 0x34);
  before = m.clock().Now();
  pc::Idle();
  EXPECT_EQ(m.clock().Now(), before + pc::Machine::kLongestIdle);
}

TEST_F(MachineTimeTest, IdleReturnsAtATimedEventBeforeTheTick) {
  pc::Machine& m = Boot();
  m.dos().SetVector(0x1C, RecordTick);
  bool ran = false;
  m.At(20'000, [&ran] { ran = true; });
  pc::Idle();
  EXPECT_TRUE(ran);
  EXPECT_EQ(m.clock().Now(), 20'000u);
  EXPECT_TRUE(tickTimes.empty());
}

TEST_F(MachineTimeTest, TimedEventsRunInTimeOrderAndLateOnesAtOnce) {
  pc::Machine& m = Boot();
  std::vector<int> order;
  m.At(5'000, [&order] { order.push_back(3); });
  m.At(1'000, [&order] { order.push_back(1); });
  m.At(1'000, [&order] { order.push_back(2); });  // the same time: in the order they were given
  m.clock().Advance(2'000);
  EXPECT_TRUE(order.empty());
  pc::In(0x60);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // An event for a time that has passed runs at the next poll point.
  m.At(0, [&order] { order.push_back(4); });
  pc::In(0x60);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4}));
  while (m.clock().Now() < 5'000) pc::Idle();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 3}));
}

// A host whose sleeps take the time they were asked for on a host clock of the test's own, which stands still
// otherwise: as a host that runs the program in no time at all.
class CountingHost : public pc::Host {
 public:
  void Poll() override { ++polls; }
  void Sleep(std::chrono::microseconds duration) override {
    sleeps.push_back(duration);
    hostTime += duration;
  }
  pc::Clock::HostClock Clock() {
    return [this] { return hostTime; };
  }

  int polls = 0;
  std::vector<std::chrono::microseconds> sleeps;
  std::chrono::steady_clock::time_point hostTime{};
};

TEST_F(MachineTimeTest, IdleLetsTheHostTakeInputAndSleepsOnlyOnTheRealClock) {
  CountingHost host;
  pc::MachineOptions options;
  options.hostClock = host.Clock();
  pc::Machine& m = Boot(options);
  m.SetHost(&host);
  pc::Idle();
  EXPECT_GT(host.polls, 0);
  EXPECT_TRUE(host.sleeps.empty());

  m.clock().SetMode(pc::ClockMode::real);
  const uint64_t before = m.clock().Now();
  pc::Idle();
  ASSERT_EQ(host.sleeps.size(), 1u);
  EXPECT_GT(host.sleeps[0].count(), 0);
  EXPECT_LE(host.sleeps[0].count(), int64_t{pc::Machine::kLongestIdle});
  // The wait ends where it would on the fast clock.
  EXPECT_EQ(m.clock().Now(), before + uint64_t(host.sleeps[0].count()));
  m.SetHost(nullptr);
}

TEST_F(MachineTimeTest, OnTheRealClockABusyLoopWaitsForTheHostsTimeInTheHost) {
  CountingHost host;
  pc::MachineOptions options;
  options.clock = pc::ClockMode::real;
  options.hostClock = host.Clock();
  pc::Machine& m = Boot(options);
  m.SetHost(&host);
  // 200 ms of port reads, which this host runs in no time.
  for (int read = 0; read < 200'000; ++read) pc::In(0x201);
  m.SetHost(nullptr);
  ASSERT_FALSE(host.sleeps.empty()) << "the host sleeps, and may take its input";
  for (const std::chrono::microseconds sleep : host.sleeps) EXPECT_GT(sleep, pc::Machine::kLongestLead);
  // Emulated time is never further ahead than the lead allowed, one read more.
  const auto slept = std::chrono::duration_cast<std::chrono::microseconds>(host.hostTime.time_since_epoch());
  EXPECT_GE(m.clock().Now(), 200'000u);
  EXPECT_LE(m.clock().Now(), uint64_t((slept + pc::Machine::kLongestLead).count()) + 1);
}

TEST_F(MachineTimeTest, TheLastMachineMadeIsTheCurrentOne) {
  pc::MachineOptions options;
  options.profile = pc::Profile::cga;
  pc::Machine& m = Boot(options);
  EXPECT_EQ(&pc::Current(), &m);
  EXPECT_EQ(pc::Current().profile().profile, pc::Profile::cga);
}

TEST_F(MachineTimeTest, TheTraceTakesLinesStampedWithTheTimeAndCostsNone) {
  pc::Machine& m = Boot();
  EXPECT_FALSE(pc::Tracing());
  pc::Trace("\"lost\":1");  // nobody follows the trace yet

  std::vector<std::string> lines;
  m.SetTrace([&lines](std::string_view line) { lines.emplace_back(line); });
  EXPECT_TRUE(pc::Tracing());
  ASSERT_LT(m.clock().Now(), 12'345'999u);
  m.clock().Advance(12'345'999 - m.clock().Now());
  pc::Trace("\"a\":1,\"b\":{\"c\":[2]}");
  EXPECT_EQ(m.clock().Now(), 12'345'999u);
  EXPECT_EQ(lines, std::vector<std::string>{"{\"ms\":12345,\"a\":1,\"b\":{\"c\":[2]}}\n"});
}

}  // namespace
}  // namespace test
