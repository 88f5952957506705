#include "services/keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/machine_fixture.h"

namespace test {
namespace {

// BIOS keyboard words: scan code in the high byte, character code in the low byte (0 for an extended key).
constexpr uint16_t KEY_A = 0x1E61;
constexpr uint16_t KEY_B = 0x3062;
constexpr uint16_t KEY_D = 0x2064;
constexpr uint16_t ENTER = 0x1C0D;
constexpr uint16_t CURSOR_UP = 0x4800;
constexpr uint16_t CURSOR_LEFT = 0x4B00;

class KeyboardTest : public MachineTest {
 protected:
  uint64_t Now() { return machine().clock().Now(); }
  void TypeAhead(std::initializer_list<uint16_t> keys) {
    for (const uint16_t key : keys) ASSERT_TRUE(machine().keyboard().Push(key));
  }
};

TEST_F(KeyboardTest, ReadKeyRawWaitsForAKeyAndSplitsExtendedKeys) {
  Boot();
  PressAt(200, KEY_D);
  PressAt(300, CURSOR_LEFT);
  Run([&] {
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(ReadKeyRaw(), 'd');
    EXPECT_GE(Now(), 200'000u);
    EXPECT_EQ(ReadKeyRaw(), 0);
    EXPECT_GE(Now(), 300'000u);
    // The scan code waits, and asking does not take it.
    EXPECT_TRUE(KeyWaiting());
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyRaw(), 0x4B);
    EXPECT_FALSE(KeyWaiting());
  });
}

TEST_F(KeyboardTest, WaitKeyDropsWhatIsWaitingAndReturnsOnTheFirstByte) {
  Boot();
  TypeAhead({KEY_A, CURSOR_UP, KEY_B});
  PressAt(400, CURSOR_UP);
  Run([&] {
    WaitKey();
    EXPECT_GE(Now(), 400'000u) << "a key typed ahead does not answer WaitKey";
    EXPECT_LT(Now(), 410'000u);
    // The cursor key pressed during the wait leaves its scan code for the next reader.
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(ReadKeyRaw(), 0x48);
    EXPECT_FALSE(KeyWaiting());
  });
}

TEST_F(KeyboardTest, WaitKeyTakesAnOrdinaryKeyWhole) {
  Boot();
  PressAt(150, ENTER);
  Run([&] {
    WaitKey();
    EXPECT_GE(Now(), 150'000u);
    EXPECT_FALSE(KeyWaiting());
  });
}

TEST_F(KeyboardTest, FlushKeysEmptiesTheBufferWithoutWaiting) {
  Boot();
  TypeAhead({KEY_A, CURSOR_LEFT, ENTER});
  Run([&] {
    FlushKeys();
    EXPECT_FALSE(KeyWaiting());
    FlushKeys();  // with nothing waiting it returns at once
    EXPECT_LT(Now(), 1'000u);
  });
}

TEST_F(KeyboardTest, FlushKeysDropsTheScanCodeOfAHalfReadKey) {
  Boot();
  TypeAhead({CURSOR_UP});
  Run([&] {
    EXPECT_EQ(ReadKeyRaw(), 0);
    FlushKeys();
    EXPECT_FALSE(KeyWaiting());
  });
}

}  // namespace
}  // namespace test
