#include "services/dos_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/machine_fixture.h"

namespace test {
namespace {

class DosHelpersTest : public MachineTest {};

void SomeHandler() {}

TEST_F(DosHelpersTest, SetIntVectorIsWhatGetIntVectorAndTheBiosSee) {
  Run([&] {
    const FarCode before = GetIntVector(0x1C);
    SetIntVector(0x1C, SomeHandler);
    EXPECT_EQ(GetIntVector(0x1C), SomeHandler);
    EXPECT_EQ(machine().bios().Vector(0x1C), SomeHandler);
    EXPECT_EQ(GetIntVector(0x1B), before) << "the other vectors stay as they were";
  });
}

// Keeps its buffer on the stack, so StackFree inside it sees a deeper stack.
[[gnu::noinline]] uint16_t StackFreeBelowABuffer() {
  volatile char buffer[2048];
  buffer[0] = 0;
  const uint16_t free = StackFree();
  buffer[sizeof buffer - 1] = buffer[0];
  return free;
}

TEST_F(DosHelpersTest, StackFreeIsWhatIsLeftOfTheProgramsStack) {
  Run([&] {
    const uint16_t top = StackFree();
    EXPECT_GT(top, 0u);
    EXPECT_LE(top, 3072u);
    EXPECT_LT(StackFreeBelowABuffer(), top);
  });
}

TEST_F(DosHelpersTest, DosFreeIsWholeParagraphsOfConventionalMemory) {
  uint32_t defaultHeap = 0;
  Run([&] { defaultHeap = DosFree(); });
  EXPECT_GT(defaultHeap, 0u);
  EXPECT_LT(defaultHeap, 640u * 1024);
  EXPECT_EQ(defaultHeap % 16, 0u);

  // The heap is part of the program's own block, so a larger one leaves DOS less.
  pc::MachineOptions options;
  options.heapSize = 60000;
  Boot(options);
  uint32_t largeHeap = 0;
  Run([&] { largeHeap = DosFree(); });
  EXPECT_LT(largeHeap, defaultHeap);
  EXPECT_GE(defaultHeap - largeHeap, 60000u - 26624u);
}

}  // namespace
}  // namespace test
