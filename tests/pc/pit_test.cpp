/*
 * Drives a timer chip through its ports and compares interrupt times, divisors and output edges
 * with values worked out by hand. Most tests use a bare Pit on a clock that the test moves itself:
 * write a control word, then the count bytes, then ask for the next interrupt, wait for it and
 * acknowledge it. Channel 2 is instead followed by its output edges, from tables of timed acts.
 * Times pass between microseconds, which the clock keeps, and PIT clocks, in which periods are
 * exact, so expectations are added up in clocks and converted last. The final test runs the same
 * programming through a whole machine.
 */
#include "pc/pit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "support/machine_fixture.h"

namespace test {
namespace {

constexpr uint64_t kSecond = 1'000'000;

// A PIT on its own clock; the test plays the interrupt controller.
class PitTest : public ::testing::Test {
 protected:
  // Sends the bytes in list order to one port, with no time passing between them, so a two-byte
  // count is complete at the microsecond it was begun.
  void Write(uint16_t port, std::initializer_list<uint8_t> bytes) {
    for (const uint8_t byte : bytes) pit.Out(port, byte);
  }
  // Control word 0x34 selects channel 0, low byte then high byte, mode 2. The bytes must follow in
  // that order: 4971 is 0x136B, so 0x6B goes first and 0x13 second. A divisor of 0 sends two zero
  // bytes.
  void Program(uint16_t divisor) {
    Write(0x43, {0x34});
    Write(0x40, {static_cast<uint8_t>(divisor), static_cast<uint8_t>(divisor >> 8)});
  }
  // Takes the next channel 0 interrupt and answers when it came.
  uint64_t NextTick() {
    const uint64_t at = pit.NextTimerInterrupt();
    // A stopped channel has no time to wait for, so the clock stays where it is and nothing is
    // acknowledged.
    if (at == pc::Pit::kNever) return at;
    clock.WaitUntil(at, [](auto) {});
    // The acknowledgement moves the channel on to its next period. Without it the same interrupt
    // would stay due and TicksWithin would not get past it.
    pit.TimerInterruptTaken();
    return at;
  }
  // The interrupts in the `span` microseconds from now.
  int TicksWithin(uint64_t span) {
    // The end is fixed before the loop because NextTick moves the clock. An interrupt exactly at
    // the end is not counted, and the clock is left at the last interrupt taken, not at the end of
    // the span.
    const uint64_t end = clock.Now() + span;
    int ticks = 0;
    while (pit.NextTimerInterrupt() < end) {
      NextTick();
      ++ticks;
    }
    return ticks;
  }

  // Must be declared before the pit, which is constructed from it; members are initialised in
  // order of declaration.
  pc::Clock clock{pc::ClockMode::fast};
  pc::Pit pit{clock};
};

TEST_F(PitTest, PowerOnRateIsTheBiosRate) {
  EXPECT_EQ(pit.Divisor(0), 65536u);
  // 1193181.8 / 65536 = 18.2065 Hz.
  EXPECT_EQ(TicksWithin(10 * kSecond), 182);
}

TEST_F(PitTest, DivisorZeroCountsAsSixtyFiveThousandFiveHundredAndThirtySix) {
  // Moves the divisor away from its power-on value first; otherwise 65536 would be found even if
  // the zero count had been ignored.
  Program(0x136B);
  Program(0);
  EXPECT_EQ(pit.Divisor(0), 65536u);
  EXPECT_EQ(TicksWithin(10 * kSecond), 182);
}

TEST_F(PitTest, GameRateKeepsItsFrequencyOverAnHour) {
  // An hour makes drift visible: periods rounded to 4166 us would give 864138 ticks, and periods
  // rounded to 4167 us would give 863930.
  Program(4971);
  // 1193181.8 / 4971 = 240.0285 Hz; whole PIT clocks are kept, so the rounding to microseconds never drifts.
  EXPECT_EQ(TicksWithin(3600 * kSecond), 864'102);
}

TEST_F(PitTest, ControlWordStopsTheChannelUntilTheWholeCountIsWritten) {
  clock.Advance(1'000);
  Write(0x43, {0x34});
  EXPECT_EQ(pit.NextTimerInterrupt(), pc::Pit::kNever);
  clock.Advance(100'000);
  Write(0x40, {0x6B});
  // Half a count must not start the channel. The pauses between the writes also show that the
  // period is measured from the last byte, not from the control word or the first byte.
  EXPECT_EQ(pit.NextTimerInterrupt(), pc::Pit::kNever);
  clock.Advance(100'000);
  Write(0x40, {0x13});
  // The first interrupt is one whole period (4971 clocks, 4166.2 us) after the count was complete.
  const uint64_t written = clock.Now();
  // The period of 4166.2 us starts on a whole PIT clock and ends on a whole microsecond, so either
  // neighbour is a correct answer.
  EXPECT_GE(pit.NextTimerInterrupt(), written + 4166);
  EXPECT_LE(pit.NextTimerInterrupt(), written + 4167);
}

TEST_F(PitTest, NewCountWithoutControlWordWaitsForTheEndOfThePeriod) {
  Program(4971);
  const uint64_t due = pit.NextTimerInterrupt();
  clock.Advance(1'000);
  Write(0x40, {0xA9, 0x04});  // 1193: about 1000 Hz
  // The new count is only pending here; the divisor reported is still that of the running period.
  EXPECT_EQ(pit.Divisor(0), 4971u);
  EXPECT_EQ(NextTick(), due);
  const uint64_t second = NextTick();
  const uint64_t third = NextTick();
  EXPECT_EQ(pit.Divisor(0), 1193u);
  // 1193 clocks last 999.85 us, so single periods come out as 999 or 1000 us depending on where
  // they fall.
  for (const uint64_t period : {second - due, third - second}) {
    EXPECT_GE(period, 999u);
    EXPECT_LE(period, 1000u);
  }
}

TEST_F(PitTest, ControlWordInMidPeriodStartsAFreshPeriod) {
  Program(4971);
  clock.Advance(3'000);
  Program(4971);
  const uint64_t next = pit.NextTimerInterrupt();
  // Had the old period run on, the interrupt would have come at about 4166 us instead of 7166.
  EXPECT_GE(next, 3'000u + 4166);
  EXPECT_LE(next, 3'000u + 4167);
}

TEST_F(PitTest, LatchAndReadBackCommandsLeaveTheCountRunning) {
  Program(4971);
  const uint64_t due = pit.NextTimerInterrupt();
  // Both commands go to the control port like a mode word. If 0x00 were taken for mode 0 on
  // channel 0, the count would stop and the next interrupt would be kNever.
  Write(0x43, {0x00, 0xC2});  // latch channel 0, read back channel 0
  EXPECT_EQ(pit.NextTimerInterrupt(), due);
}

TEST_F(PitTest, OtherChannelsDoNotTouchChannelZero) {
  Program(4971);
  const uint64_t due = pit.NextTimerInterrupt();
  Write(0x43, {0xB6});  // channel 2, the speaker tone
  Write(0x42, {0x34, 0x12});
  Write(0x43, {0x54});  // channel 1, low byte only
  Write(0x41, {0x12});
  EXPECT_EQ(pit.NextTimerInterrupt(), due);
  EXPECT_EQ(pit.Divisor(0), 4971u);
  // In low-byte-only mode a single write completes the count, with the high byte taken as zero.
  EXPECT_EQ(pit.Divisor(1), 0x12u);
  EXPECT_EQ(pit.Divisor(2), 0x1234u);
}

// The machine asks for the next interrupt at every port access, so the answer is kept ready; it has to follow
// each way in which channel 0 changes, to the microsecond.
TEST_F(PitTest, NextInterruptFollowsEveryChangeOfChannelZero) {
  const auto at = [](uint64_t clocks) { return pc::Pit::MicrosecondsFor(clocks); };
  EXPECT_EQ(pit.NextTimerInterrupt(), at(65536));

  clock.Advance(1'000);
  Write(0x43, {0x34});
  EXPECT_EQ(pit.NextTimerInterrupt(), pc::Pit::kNever);
  Write(0x40, {0x6B});
  EXPECT_EQ(pit.NextTimerInterrupt(), pc::Pit::kNever);
  Write(0x40, {0x13});
  // Kept in clocks so that each conversion rounds once and errors do not add up: 1000 us is clock
  // 1193, the period ends at clock 6164, and that is reached at 5167 us.
  uint64_t due = pc::Pit::ClocksAt(1'000) + 4971;
  EXPECT_EQ(pit.NextTimerInterrupt(), at(due));

  // A count written while counting changes nothing until the period it ends has been taken.
  Write(0x40, {0xA9, 0x04});
  EXPECT_EQ(pit.NextTimerInterrupt(), at(due));
  // The first tick ends the old period at clock 6164 and brings in the 1193 count, so the next is
  // due at 7357; taking that one leaves 8550 due.
  for (int tick = 0; tick < 2; ++tick) {
    EXPECT_EQ(NextTick(), at(due));
    due += 1193;
    EXPECT_EQ(pit.NextTimerInterrupt(), at(due));
  }

  Write(0x43, {0xB6, 0x00});  // channel 2, then a latch of channel 0
  Write(0x42, {0x34, 0x12});
  EXPECT_EQ(pit.NextTimerInterrupt(), at(due));

  // A one-shot interrupts once, then waits for its next count, which starts at once.
  clock.Advance(500);
  // Mode 0 with a two-byte count. The new control word discards the periodic count that was still
  // running.
  Write(0x43, {0x30});
  Write(0x40, {0x00, 0x10});
  const uint64_t shot = at(pc::Pit::ClocksAt(clock.Now()) + 0x1000);
  EXPECT_EQ(NextTick(), shot);
  EXPECT_EQ(pit.NextTimerInterrupt(), pc::Pit::kNever);
  // No control word is needed here. Unlike the periodic case above, there is no period left to
  // finish, so the count starts from the current clock.
  Write(0x40, {0x00, 0x01});
  EXPECT_EQ(pit.NextTimerInterrupt(), at(pc::Pit::ClocksAt(clock.Now()) + 0x100));
}

struct CountCase {
  // Also used as the suffix of the test's name, for which gtest accepts only letters, digits and
  // underscores, without duplicates.
  const char* name;
  uint8_t control;
  std::vector<uint8_t> bytes;
  uint32_t divisor;
  bool periodic;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class PitCountTest : public PitTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(PitCountTest, ControlWordSetsHowTheCountIsWrittenAndWhetherItRepeats) {
  const CountCase& c = GetParam();
  Write(0x43, {c.control});
  for (const uint8_t byte : c.bytes) Write(0x40, {byte});
  EXPECT_EQ(pit.Divisor(0), c.divisor);
  // The first interrupt has to be taken before the two kinds differ: a periodic channel then has
  // another one due, a one-shot has none.
  ASSERT_NE(NextTick(), pc::Pit::kNever);
  EXPECT_EQ(pit.NextTimerInterrupt() != pc::Pit::kNever, c.periodic);
}

// Bits 4 and 5 of the control word choose the bytes written, bits 1 to 3 the mode. 0x24 takes the
// high byte only, so 0x01 means 0x100. 0x3C holds mode 6, whose top bit is ignored, leaving mode
// 2.
INSTANTIATE_TEST_SUITE_P(
    Modes, PitCountTest,
    ::testing::Values(CountCase{"LowThenHigh", 0x34, {0x6B, 0x13}, 4971, true},
                      CountCase{"LowByteOnly", 0x14, {0x80}, 0x80, true},
                      CountCase{"LowByteZero", 0x14, {0x00}, 65536, true},
                      CountCase{"HighByteOnly", 0x24, {0x01}, 0x100, true},
                      CountCase{"SquareWave", 0x36, {0x00, 0x00}, 65536, true},
                      CountCase{"ModeSixIsModeTwo", 0x3C, {0x10, 0x00}, 0x10, true},
                      CountCase{"InterruptOnTerminalCount", 0x30, {0x00, 0x10}, 0x1000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Channel 2, the speaker's, followed edge by edge through a script of writes and gate changes.
struct Act {
  enum Kind : uint8_t { control, count, gate };
  uint64_t us;  // when, from the start
  Kind kind;
  uint8_t value;  // the control word, a byte of the count, or the gate
};

struct Edge {
  // An index into the acts, from 0. Measuring from an act spares the table the conversion of its
  // microseconds into clocks.
  size_t act;  // the clock of this act is where `clocks` counts from
  uint64_t clocks;
  bool high;  // OUT after the edge
};

struct OutputCase {
  const char* name;
  std::vector<Act> acts;
  uint64_t until;  // clocks after the last act, to which OUT is followed
  std::vector<Edge> edges;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class PitOutputTest : public PitTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(PitOutputTest, OutChangesAsTheChipDoes) {
  const OutputCase& c = GetParam();
  std::vector<uint64_t> starts;
  std::vector<std::pair<uint64_t, bool>> seen;
  // Runs the channel from one change of OUT to the next, up to and including the given clock, and
  // notes each level. Every run has to move the next change forward, or the loop would not end.
  const auto follow = [&](uint64_t to) {
    while (pit.Channel2Output().change <= to) {
      const uint64_t at = pit.Channel2Output().change;
      pit.RunChannel2(at);
      seen.emplace_back(at, pit.Channel2Output().high);
    }
  };
  for (const Act& act : c.acts) {
    clock.WaitUntil(act.us, [](auto) {});
    const uint64_t at = pc::Pit::ClocksAt(act.us);
    // Edges due up to this clock are collected before the act is applied, since the act may cancel
    // or move what comes next.
    follow(at);
    starts.push_back(at);
    // An act can switch OUT itself, as a control word or a gate going low does. Such an edge is
    // not met by the loop above, so it is found by comparing the level before and after.
    const bool before = pit.Channel2Output().high;
    switch (act.kind) {
      case Act::control:
        Write(0x43, {act.value});
        break;
      case Act::count:
        Write(0x42, {act.value});
        break;
      case Act::gate:
        pit.SetChannel2Gate(act.value != 0, at);
        break;
    }
    if (pit.Channel2Output().high != before) seen.emplace_back(at, !before);
  }
  follow(starts.back() + c.until);
  std::vector<std::pair<uint64_t, bool>> expected;
  for (const Edge& edge : c.edges) expected.emplace_back(starts[edge.act] + edge.clocks, edge.high);
  EXPECT_EQ(seen, expected);
}

constexpr bool kLow = false;
constexpr bool kHigh = true;

// Example with a new count in the low half: count 100 starts at clock 0 and OUT falls at 50. The
// bytes written at 50 us arrive at clock 59, so count 10 waits for the rise at 100 and then gives
// edges at 105, 110 and 115. Following stops at 59 + 60 = 119, just before the next edge at 120,
// so each limit also proves that no extra edge comes earlier.
INSTANTIATE_TEST_SUITE_P(
    Channel2, PitOutputTest,
    ::testing::Values(
        OutputCase{"SquareWaveOfAnOddCountIsHighTheLongerHalf",
                   {{0, Act::gate, 1}, {0, Act::control, 0xB6}, {0, Act::count, 5}, {0, Act::count, 0}},
                   12,
                   {{3, 3, kLow}, {3, 5, kHigh}, {3, 8, kLow}, {3, 10, kHigh}}},
        OutputCase{"SquareWaveOfAnEvenCount",
                   {{0, Act::gate, 1}, {0, Act::control, 0xB6}, {0, Act::count, 4}, {0, Act::count, 0}},
                   9,
                   {{3, 2, kLow}, {3, 4, kHigh}, {3, 6, kLow}, {3, 8, kHigh}}},
        OutputCase{"SquareWaveOfCountZeroIsSixtyFiveThousandFiveHundredAndThirtySixClocks",
                   {{0, Act::gate, 1}, {0, Act::control, 0xB6}, {0, Act::count, 0}, {0, Act::count, 0}},
                   70'000,
                   {{3, 32'768, kLow}, {3, 65'536, kHigh}}},
        OutputCase{"GateLowHoldsOutHighAndARisingGateStartsAFreshPeriod",
                   {{0, Act::gate, 1},
                    {0, Act::control, 0xB6},
                    {0, Act::count, 100},
                    {0, Act::count, 0},
                    {60, Act::gate, 0},
                    {200, Act::gate, 1}},
                   120,
                   {{3, 50, kLow}, {4, 0, kHigh}, {5, 50, kLow}, {5, 100, kHigh}}},
        OutputCase{"ACountWrittenWhileTheGateIsLowWaitsForIt",
                   {{0, Act::control, 0xB6}, {0, Act::count, 10}, {0, Act::count, 0}, {50, Act::gate, 1}},
                   12,
                   {{3, 5, kLow}, {3, 10, kHigh}}},
        OutputCase{"ANewCountInTheLowHalfTakesEffectAtTheRise",
                   {{0, Act::gate, 1},
                    {0, Act::control, 0xB6},
                    {0, Act::count, 100},
                    {0, Act::count, 0},
                    {50, Act::count, 10},
                    {50, Act::count, 0}},
                   60,
                   {{3, 50, kLow}, {3, 100, kHigh}, {3, 105, kLow}, {3, 110, kHigh}, {3, 115, kLow}}},
        OutputCase{"ANewCountInTheHighHalfTakesEffectAtTheFall",
                   {{0, Act::gate, 1},
                    {0, Act::control, 0xB6},
                    {0, Act::count, 100},
                    {0, Act::count, 0},
                    {20, Act::count, 10},
                    {20, Act::count, 0}},
                   45,
                   {{3, 50, kLow}, {3, 55, kHigh}, {3, 60, kLow}, {3, 65, kHigh}}},
        OutputCase{"AControlWordStopsTheWaveWithOutHigh",
                   {{0, Act::gate, 1},
                    {0, Act::control, 0xB6},
                    {0, Act::count, 100},
                    {0, Act::count, 0},
                    {60, Act::control, 0xB6}},
                   200,
                   {{3, 50, kLow}, {4, 0, kHigh}}},
        OutputCase{"RateGeneratorPulsesLowForOneClockAtTheEndOfEachPeriod",
                   {{0, Act::gate, 1}, {0, Act::control, 0xB4}, {0, Act::count, 10}, {0, Act::count, 0}},
                   25,
                   {{3, 9, kLow}, {3, 10, kHigh}, {3, 19, kLow}, {3, 20, kHigh}}},
        OutputCase{"InterruptOnTerminalCountRisesOnceAndTheGatePausesIt",
                   {{0, Act::gate, 1},
                    {0, Act::control, 0xB0},
                    {0, Act::count, 10},
                    {0, Act::count, 0},
                    {5, Act::gate, 0},
                    {20, Act::gate, 1}},
                   50,
                   {{1, 0, kLow}, {5, 5, kHigh}}},
        OutputCase{"OneShotFallsAtEachRiseOfTheGateAndRisesACountLater",
                   {{0, Act::control, 0xB2},
                    {0, Act::count, 10},
                    {0, Act::count, 0},
                    {10, Act::gate, 1},
                    {12, Act::gate, 0},
                    {15, Act::gate, 1}},
                   50,
                   {{3, 0, kLow}, {5, 10, kHigh}}},
        OutputCase{"SoftwareStrobeAtTheEndOfTheCount",
                   {{0, Act::gate, 1}, {0, Act::control, 0xB8}, {0, Act::count, 10}, {0, Act::count, 0}},
                   50,
                   {{3, 10, kLow}, {3, 11, kHigh}}},
        OutputCase{"HardwareStrobeACountAfterTheGateRises",
                   {{0, Act::control, 0xBA}, {0, Act::count, 10}, {0, Act::count, 0}, {10, Act::gate, 1}},
                   50,
                   {{3, 10, kLow}, {3, 11, kHigh}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A listener that notes when it was asked to render.
class Listener : public pc::SoundSource {
 public:
  void RenderUntil(uint64_t us) override { times.push_back(us); }
  std::vector<uint64_t> times;
};

TEST_F(PitTest, TheSpeakersWatcherRendersBeforeEveryWriteToChannelTwo) {
  Listener listener;
  pit.WatchChannel2(listener);
  // These three writes happen at time 0, so a wrong call to the listener would show up as a
  // leading 0 in the list.
  Program(4971);  // channel 0 is none of its business
  clock.Advance(10);
  Write(0x43, {0xB6});
  clock.Advance(10);
  Write(0x42, {0x97, 0x0A});
  // One call for the control word at 10 us and one for each count byte at 20 us, even though the
  // first byte does not complete the count.
  EXPECT_EQ(listener.times, (std::vector<uint64_t>{10, 20, 20}));
}

TEST(PitClock, MicrosecondsForIsTheFirstMicrosecondAtWhichTheClocksHavePassed) {
  // The values start at 1 because the check looks one microsecond back. 3579545 and 3579546 lie on
  // either side of three seconds and give 3000000 and 3000001 us. The last is so large that
  // multiplying it by a million would overflow 64 bits.
  for (const uint64_t clocks :
       {uint64_t{1}, uint64_t{4971}, uint64_t{65536}, uint64_t{3'579'545}, uint64_t{3'579'546},
        uint64_t{1'193'182} * 3600 * 24, uint64_t{1} << 50}) {
    const uint64_t us = pc::Pit::MicrosecondsFor(clocks);
    EXPECT_GE(pc::Pit::ClocksAt(us), clocks) << clocks;
    EXPECT_LT(pc::Pit::ClocksAt(us - 1), clocks) << clocks;
  }
  // Three seconds are 3579545.45 clocks; only whole clocks that have passed count.
  EXPECT_EQ(pc::Pit::ClocksAt(3 * kSecond), 3'579'545u);
}

using PitMachineTest = MachineTest;

// Global because an interrupt vector holds a plain function pointer, which cannot carry state. It
// outlives a test, hence the reset at the start of the one that uses it.
int ticks = 0;
void CountTick() { ++ticks; }

TEST_F(PitMachineTest, ProgrammedThroughTheBusTheTickComesAtTheGameRate) {
  ticks = 0;
  pc::Machine& m = Boot();
  m.dos().SetVector(0x1C, CountTick);
  pc::Out(0x43, 0x34);
  pc::Out(0x40, 0x6B);
  pc::Out(0x40, 0x13);
  const uint64_t start = m.clock().Now();
  while (m.clock().Now() < start + 10 * kSecond) pc::Idle();
  // Ten seconds at 240.0285 Hz are 2400.3 ticks. The margin of one allows for the last Idle, which
  // may end on a tick just past the ten seconds.
  EXPECT_NEAR(ticks, 2400, 1);
  EXPECT_NEAR(m.bios().TimeOfDay(), 2400u, 1);
}

}  // namespace
}  // namespace test
