#include "pc/keyboard.h"

#include <gtest/gtest.h>

namespace test {
namespace {

TEST(KeyboardBuffer, HoldsFifteenKeysAndDropsTheSixteenth) {
  pc::KeyboardBuffer buffer;
  for (uint16_t i = 0; i < pc::KeyboardBuffer::kCapacity; ++i) {
    ASSERT_TRUE(buffer.Push(pc::KeyboardBuffer::Character(uint8_t('a' + i))));
  }
  EXPECT_EQ(buffer.Size(), 15u);
  EXPECT_FALSE(buffer.Push(pc::KeyboardBuffer::Character('z')));
  EXPECT_EQ(buffer.Size(), 15u);
  // The keys typed before the buffer filled come out in order; the dropped one never does.
  for (uint16_t i = 0; i < pc::KeyboardBuffer::kCapacity; ++i) EXPECT_EQ(buffer.Pop(), uint16_t('a' + i));
  EXPECT_TRUE(buffer.Empty());
  EXPECT_EQ(buffer.Pop(), std::nullopt);
}

TEST(KeyboardBuffer, KeepsOrderAcrossTheEndOfTheRing) {
  pc::KeyboardBuffer buffer;
  uint16_t pushed = 0;
  uint16_t popped = 0;
  // Three in, two out, many times over: head and tail go round the ring several times.
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 3 && buffer.Size() < pc::KeyboardBuffer::kCapacity; ++i) ASSERT_TRUE(buffer.Push(pushed++));
    for (int i = 0; i < 2; ++i) ASSERT_EQ(buffer.Pop(), popped++);
  }
  while (!buffer.Empty()) ASSERT_EQ(buffer.Pop(), popped++);
  EXPECT_EQ(popped, pushed);
}

}  // namespace
}  // namespace test
