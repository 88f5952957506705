#include "services/joystick.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "pc/bus.h"
#include "pc/devices/game_port.h"
#include "pc/machine.h"
#include "services/edition_constants.h"
#include "services/timer.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

using Kind = pc::BusEvent::Kind;

class JoystickTest : public MachineTest {
 protected:
  void Plug(const pc::Sticks& sticks) { machine().gamePort().Set(sticks); }
  uint64_t Now() { return machine().clock().Now(); }
  // The joystick as the host has it changes at emulated time `time`.
  void PlugAt(uint64_t time, const pc::Sticks& sticks) {
    machine().At(time, [this, sticks] { Plug(sticks); });
  }
  static pc::Sticks Holding(std::initializer_list<int> buttons) {
    pc::Sticks sticks = pc::Sticks::AtRest();
    for (const int button : buttons) sticks.buttons[static_cast<size_t>(button)] = true;
    return sticks;
  }
};

TEST_F(JoystickTest, AReadingCountsTheReadsUntilTheAxisDropsWithInterruptsOffThroughout) {
  Run([&] {
    InitJoystickPort();
    Plug({.axes = {-1.0, 0.0, 0.5, 1.0}, .buttons = {}});
    struct Case {
      uint16_t axis;
      uint16_t count;
    };
    // One read a microsecond: 24.2 us at one end of the travel, 574.2 at rest, 1124.2 at the other end. Only
    // the low 2 bits of the axis number count.
    for (const Case c : {Case{0, 25}, Case{1, 575}, Case{2, 850}, Case{3, 1125}, Case{5, 575}, Case{0xFFFC, 25}}) {
      const pc::BusRecorder bus(machine().bus());
      EXPECT_EQ(ReadJoystickAxis(c.axis), c.count) << "axis " << c.axis;
      const std::vector<pc::BusEvent>& events = bus.Events();
      ASSERT_EQ(events.size(), c.count + 3u);
      EXPECT_EQ(events.front().kind, Kind::cli);
      EXPECT_EQ(events[1], (pc::BusEvent{Kind::out, 0x201, 0xFF, events[1].time}));
      for (size_t i = 2; i < events.size() - 1; ++i) EXPECT_EQ(events[i].kind, Kind::in) << i;
      EXPECT_EQ(events.back().kind, Kind::sti);
    }
  });
}

TEST_F(JoystickTest, NothingConnectedReadsTheLimitOnEveryAxisAndNoButton) {
  Run([&] {
    InitJoystickPort();
    EXPECT_EQ(JOYSTICK_READ_LIMIT, 16383) << "the general edition's";
    for (uint16_t axis = 0; axis < 4; ++axis) EXPECT_EQ(ReadJoystickAxis(axis), JOYSTICK_READ_LIMIT) << axis;
    for (uint16_t button = 0; button < 4; ++button) EXPECT_FALSE(JoystickButtonDown(button)) << button;
    const uint64_t before = Now();
    WaitJoystickButtonsUp();
    EXPECT_EQ(Now() - before, 4u) << "one pass of four reads";
    // A stick on joystick B only: A's axes still read the limit.
    Plug({.axes = {std::nullopt, std::nullopt, 0.0, 0.0}, .buttons = {}});
    EXPECT_EQ(ReadJoystickAxis(0), JOYSTICK_READ_LIMIT);
    EXPECT_EQ(ReadJoystickAxis(2), 575);
  });
}

TEST_F(JoystickTest, AReadingWithoutAStickHoldsOneTickAndLosesTheRest) {
  Run([&] {
    InitJoystickPort();
    InitTimer();
    StartTimer();
    TickCount = 0;
    pc::Idle();  // just after a tick
    ASSERT_EQ(TickCount, 1);
    const uint64_t start = Now();
    ReadJoystickAxis(0);
    const uint64_t took = Now() - start;
    EXPECT_GT(took, 3 * 4'167u) << "three ticks fell due while interrupts were off";
    EXPECT_EQ(TickCount, 2) << "only the first of them was held";
    // Then the ticks come at their rate again, from where the last one was due.
    while (TickCount == 2) pc::Idle();
    EXPECT_LT(Now() - start, 4 * 4'167u);

    // A reading at rest takes less than a tick: nothing is lost.
    Plug(pc::Sticks::AtRest());
    TickCount = 0;
    pc::Idle();
    const uint64_t afterTick = Now();
    for (int i = 0; i < 20; ++i) ReadJoystickAxis(1);
    EXPECT_EQ(TickCount, 1 + (Now() - afterTick) / 4'166);
  });
}

TEST_F(JoystickTest, AButtonReadsDownWhilePressedAndOnlyTheLowTwoBitsOfItsNumberCount) {
  Run([&] {
    InitJoystickPort();
    for (int held = 0; held < 4; ++held) {
      Plug(Holding({held}));
      for (uint16_t button = 0; button < 8; ++button) {
        EXPECT_EQ(JoystickButtonDown(button), button % 4 == held) << "button " << button << ", " << held << " held";
      }
    }
  });
}

TEST_F(JoystickTest, WaitingForTheButtonsWaitsForButtonThreeAndStartsAgainAtEveryPress) {
  Run([&] {
    InitJoystickPort();
    const uint64_t start = Now();
    Plug(Holding({3}));
    PlugAt(start + 1'000, pc::Sticks::AtRest());
    WaitJoystickButtonsUp();
    EXPECT_GE(Now(), start + 1'000) << "not before button 3 was let go";
    EXPECT_LE(Now(), start + 1'005) << "and at the next pass after it";

    // Button 0 goes down a moment before button 3 comes up and stays down longer: the wait goes on for it.
    const uint64_t again = Now();
    Plug(Holding({3}));
    PlugAt(again + 500, Holding({0, 3}));
    PlugAt(again + 1'000, Holding({0}));
    PlugAt(again + 2'000, pc::Sticks::AtRest());
    WaitJoystickButtonsUp();
    EXPECT_GE(Now(), again + 2'000);
    EXPECT_LE(Now(), again + 2'005);
  });
}

}  // namespace
}  // namespace test
