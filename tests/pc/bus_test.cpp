/*
 * Checks that port accesses reach the device attached to the port, that unclaimed ports read as
 * 0xFF, and that recorders log the traffic. Each test gets a fresh bus with two fake devices on a
 * fast clock. Accesses take no emulated time, so recorded times change only where a test advances
 * the clock and can be compared exactly.
 */
#include "pc/bus.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace test {
namespace {

using Kind = pc::BusEvent::Kind;

// Answers a read with the low byte of the port plus `offset` and keeps what was written to it.
class FakeDevice : public pc::Device {
 public:
  explicit FakeDevice(uint8_t offset) : offset_(offset) {}
  // The sum is cut to 8 bits: port 0x389 with offset 0x10 gives 0x399, read as 0x99.
  uint8_t In(uint16_t port) override { return static_cast<uint8_t>(port + offset_); }
  void Out(uint16_t port, uint8_t value) override { writes.emplace_back(port, value); }

  std::vector<std::pair<uint16_t, uint8_t>> writes;

 private:
  uint8_t offset_;
};

class BusTest : public ::testing::Test {
 protected:
  BusTest() {
    // Both ends of a range belong to the device: 0x43 is answered, 0x44 is not.
    bus.Attach(0x40, 0x43, pit);
    bus.Attach(0x388, 0x389, adlib);
  }

  pc::Clock clock{pc::ClockMode::fast};
  // Built on the clock, so it must stay declared after it.
  pc::Bus bus{clock};
  FakeDevice pit{0};
  // An offset unlike the other device's shows who answered: port 0x388 reads 0x98 here and would
  // read 0x88 from pit.
  FakeDevice adlib{0x10};
};

TEST_F(BusTest, DevicesAnswerTheirOwnPortsAndNobodyElses) {
  EXPECT_EQ(bus.In(0x40), 0x40);
  EXPECT_EQ(bus.In(0x43), 0x43);
  EXPECT_EQ(bus.In(0x389), 0x99);
  bus.Out(0x42, 1);
  bus.Out(0x388, 2);
  bus.Out(0x3FF, 3);  // an open port: the write goes nowhere
  EXPECT_EQ(pit.writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x42, 1}}));
  EXPECT_EQ(adlib.writes, (std::vector<std::pair<uint16_t, uint8_t>>{{0x388, 2}}));
}

TEST_F(BusTest, PortsNobodyAnswersReadAsAnOpenBus) {
  // Includes the ports just outside both ranges, where an off-by-one in the routing would show.
  for (const uint16_t port : {0x0000, 0x003F, 0x0044, 0x0201, 0x0387, 0x038A, 0xFFFF}) {
    EXPECT_EQ(bus.In(port), 0xFF) << std::hex << port;
  }
}

TEST_F(BusTest, RecorderSeesEveryAccessInOrderWithItsTime) {
  pc::BusRecorder recorder(bus);
  bus.Out(0x43, 0x34);
  clock.Advance(5);
  EXPECT_EQ(bus.In(0x201), 0xFF);
  bus.Cli();
  clock.Advance(2);
  bus.Out(0x3D4, 0x7F);  // unanswered writes are recorded all the same
  bus.Sti();
  EXPECT_EQ(bus.In(0x388), 0x98);

  // Times are running totals: 0, then 5 after the first advance, then 7 after the second.
  // Interrupt flag changes are logged among the accesses with port and value 0.
  const std::vector<pc::BusEvent> expected{
      {Kind::out, 0x43, 0x34, 0}, {Kind::in, 0x201, 0xFF, 5}, {Kind::cli, 0, 0, 5},
      {Kind::out, 0x3D4, 0x7F, 7}, {Kind::sti, 0, 0, 7},       {Kind::in, 0x388, 0x98, 7},
  };
  EXPECT_EQ(recorder.Events(), expected);
  EXPECT_EQ(recorder.Writes(), (std::vector<std::pair<uint16_t, uint8_t>>{{0x43, 0x34}, {0x3D4, 0x7F}}));
}

TEST_F(BusTest, RecordersSeeOnlyTheirOwnLifetime) {
  bus.Out(0x40, 1);
  pc::BusRecorder outer(bus);
  {
    // Recorders can overlap: the write of 2 reaches both, while the write of 1 came before either
    // existed.
    pc::BusRecorder inner(bus);
    bus.Out(0x40, 2);
    EXPECT_EQ(inner.Writes().size(), 1u);
  }
  // The inner recorder is gone; the bus must not write into it any more.
  bus.Out(0x40, 3);
  EXPECT_EQ(outer.Writes(), (std::vector<std::pair<uint16_t, uint8_t>>{{0x40, 2}, {0x40, 3}}));
  outer.Clear();
  EXPECT_TRUE(outer.Events().empty());
  bus.In(0x40);
  EXPECT_EQ(outer.Events().size(), 1u);
}

TEST_F(BusTest, InterruptFlagFollowsCliAndSti) {
  EXPECT_TRUE(bus.InterruptsEnabled());
  bus.Cli();
  EXPECT_FALSE(bus.InterruptsEnabled());
  // Cli does not nest: after two of them a single Sti enables interrupts again.
  bus.Cli();
  EXPECT_FALSE(bus.InterruptsEnabled());
  bus.Sti();
  EXPECT_TRUE(bus.InterruptsEnabled());
}

}  // namespace
}  // namespace test
