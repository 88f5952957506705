/*
 * Exercises the emulated BIOS through its interrupt vectors, its timer count and the memory bytes
 * it answers for, where a segment times 16 plus an offset gives the address.
 */
#include "pc/bios.h"

#include <gtest/gtest.h>

namespace test {
namespace {

int userTicks = 0;
void CountUserTick() { ++userTicks; }

// Joins four bytes lowest first: 0x46, 0x23, 0x01, 0x00 give 0x12346.
uint32_t TimeOfDayInMemory(const pc::Bios& bios) {
  uint32_t count = 0;
  for (uint16_t i = 0; i < 4; ++i) count |= uint32_t{bios.PeekByte(0x0040, 0x006C + i)} << (8 * i);
  return count;
}

TEST(Bios, EveryVectorStartsAsABareIret) {
  const pc::Bios bios(pc::Profile::vga);
  for (int number = 0; number < 256; ++number) EXPECT_EQ(bios.Vector(uint8_t(number)), &pc::Bios::Iret);
}

TEST(Bios, TimerInterruptCountsTheTimeOfDayAndRaisesTheUserTick) {
  pc::Bios bios(pc::Profile::vga);
  // The hook is a plain function, so its count is a global that outlives a test and must be
  // cleared.
  userTicks = 0;
  bios.TimerInterrupt();  // nobody hooked INT 1Ch yet
  bios.SetVector(0x1C, CountUserTick);
  // Past 16 bits, so that the upper bytes of the count show too.
  for (int i = 0; i < 0x12345; ++i) bios.TimerInterrupt();
  // One less than the time of day, as the first interrupt came before the hook.
  EXPECT_EQ(userTicks, 0x12345);
  EXPECT_EQ(bios.TimeOfDay(), 0x12346u);
  EXPECT_EQ(TimeOfDayInMemory(bios), 0x12346u);
  // The same bytes by another segment:offset.
  EXPECT_EQ(bios.PeekByte(0x0000, 0x046C), 0x46);
  // 0x460 + 0x0E is 0x46E, the count's third byte.
  EXPECT_EQ(bios.PeekByte(0x0046, 0x000E), 0x01);
}

TEST(Bios, MemoryThatIsNotModelledReadsAsFF) {
  const pc::Bios bios(pc::Profile::tandy1000);
  EXPECT_EQ(bios.PeekByte(0x0040, 0x0070), 0xFF);
  EXPECT_EQ(bios.PeekByte(0xF000, 0xFFFD), 0xFF);
  EXPECT_EQ(bios.PeekByte(0xFC00, 0x0001), 0xFF);
}

TEST(Bios, ModelByteIsTheSameByteUnderEveryAddressOfIt) {
  const pc::Bios bios(pc::Profile::pcjr);
  EXPECT_EQ(bios.PeekByte(0xF000, 0xFFFE), 0xFD);
  EXPECT_EQ(bios.PeekByte(0xFFFF, 0x000E), 0xFD);
  EXPECT_EQ(bios.PeekByte(0xFFFE, 0x001E), 0xFD);
}

}  // namespace
}  // namespace test
