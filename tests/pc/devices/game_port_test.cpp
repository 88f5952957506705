/*
 * Checks the game port at 201h from the program's side: a write fires four one-shots, and the low
 * four bits of each read stay up until their axis has timed out. Bits 4 to 7 are the buttons, 0
 * while pressed. Time is measured by counting reads, each taking a microsecond of emulated time,
 * so an extra port access between the write and the count would shift the expected numbers.
 */
#include "pc/devices/game_port.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/machine_fixture.h"

namespace test {
namespace {

class GamePortTest : public MachineTest {
 protected:
  // Fires the one-shots and reads the port until `axis` lets its bit drop, as a program times an axis: the
  // number of reads, or `limit` when the bit stays up.
  int Reads(int axis, int limit = 5000) {
    pc::Out(0x201, 0xFF);
    for (int reads = 1; reads < limit; ++reads) {
      if ((pc::In(0x201) & (1 << axis)) == 0) return reads;
    }
    // The loop makes at most limit - 1 reads, so a result of `limit` can only mean that the bit
    // never dropped.
    return limit;
  }
  void Plug(const pc::Sticks& sticks) { machine().gamePort().Set(sticks); }
};

struct TimingCase {
  double position;
  // At 0.0 the expected 575 reads fit 50,000 ohms: 24.2 + 550 = 574.2 us, and the next whole read
  // sees the drop.
  int reads;  // one a microsecond until the bit drops after 24.2 us and 0.011 us an ohm
};

TEST_F(GamePortTest, AnAxisHoldsItsBitForATimeThatFollowsItsStick) {
  Boot();
  // Beyond the ends of the travel the stick stays at its end.
  constexpr TimingCase CASES[] = {{-1.0, 25}, {-0.5, 300}, {0.0, 575},  {0.5, 850},
                                  {1.0, 1125}, {-3.0, 25},  {2.0, 1125}};
  for (const TimingCase c : CASES) {
    for (int axis = 0; axis < 4; ++axis) {
      pc::Sticks sticks = pc::Sticks::AtRest();
      sticks.axes[static_cast<size_t>(axis)] = c.position;
      Plug(sticks);
      EXPECT_EQ(Reads(axis), c.reads) << "axis " << axis << " at " << c.position;
    }
  }
}

TEST_F(GamePortTest, EachAxisKeepsItsOwnTimeFromTheSameWrite) {
  Boot();
  Plug({.axes = {-1.0, 1.0, std::nullopt, 0.0}, .buttons = {}});
  pc::Out(0x201, 0xFF);
  EXPECT_EQ(pc::In(0x201) & 0x0F, 0x0F) << "all four up at once";
  for (int i = 0; i < 100; ++i) pc::In(0x201);
  EXPECT_EQ(pc::In(0x201) & 0x0F, 0x0E) << "axis 0 dropped after about 24 us";
  for (int i = 0; i < 500; ++i) pc::In(0x201);
  // By now 603 reads have followed the write: past 574.2 us, well short of 1124.2.
  EXPECT_EQ(pc::In(0x201) & 0x0F, 0x06) << "axis 3 dropped after about 574 us";
  for (int i = 0; i < 600; ++i) pc::In(0x201);
  EXPECT_EQ(pc::In(0x201) & 0x0F, 0x04) << "axis 1 dropped after about 1124 us, axis 2 has no stick";
}

TEST_F(GamePortTest, AnAxisWithoutAStickNeverDrops) {
  Boot();
  EXPECT_EQ(pc::In(0x201), 0xF0) << "before any write the one-shots rest; no button is down";
  EXPECT_EQ(Reads(0, 200'000), 200'000);
  Plug({.axes = {0.0, 0.0, std::nullopt, std::nullopt}, .buttons = {}});
  EXPECT_EQ(Reads(1), 575);
  EXPECT_EQ(Reads(2, 200'000), 200'000);
}

TEST_F(GamePortTest, AStickMovedDuringATimingCountsFromTheNextWrite) {
  Boot();
  Plug(pc::Sticks::AtRest());
  pc::Out(0x201, 0xFF);
  Plug({.axes = {1.0, 0.0, 0.0, 0.0}, .buttons = {}});
  // Starts at 1 to count the read that ends the loop, as Reads does.
  int reads = 1;
  while ((pc::In(0x201) & 1) != 0) ++reads;
  EXPECT_EQ(reads, 575);
  EXPECT_EQ(Reads(0), 1125);
}

TEST_F(GamePortTest, AWriteFiresTheOneShotsAgainFromThatMoment) {
  Boot();
  Plug(pc::Sticks::AtRest());
  pc::Out(0x201, 0xFF);
  for (int i = 0; i < 400; ++i) pc::In(0x201);
  // Without a restart, only about 175 reads would be left.
  EXPECT_EQ(Reads(0), 575);
}

TEST_F(GamePortTest, AButtonReadsZeroWhilePressed) {
  Boot();
  for (int button = 0; button < 4; ++button) {
    pc::Sticks sticks = pc::Sticks::AtRest();
    sticks.buttons[static_cast<size_t>(button)] = true;
    Plug(sticks);
    EXPECT_EQ(pc::In(0x201), 0xF0 & ~(0x10 << button)) << "button " << button;
  }
  Plug({.axes = {}, .buttons = {true, false, false, true}});
  // Buttons 0 and 3 clear 10h and 80h: F0h becomes 60h.
  EXPECT_EQ(pc::In(0x201), 0x60);
  Plug(pc::Sticks::AtRest());
  EXPECT_EQ(pc::In(0x201), 0xF0);
}

}  // namespace
}  // namespace test
