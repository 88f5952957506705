#include "pc/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace test {
namespace {

// Where `block` lies in the arena, counted from the block at its bottom.
uint32_t OffsetOf(std::span<uint8_t> block, std::span<uint8_t> bottom) {
  return static_cast<uint32_t>(block.data() - bottom.data());
}

TEST(Heap, TakesBlocksFirstFitWithTheirExactSizes) {
  pc::Heap heap(1000);
  const std::span<uint8_t> a = heap.Allocate(200);
  const std::span<uint8_t> b = heap.Allocate(100);
  const std::span<uint8_t> c = heap.Allocate(100);
  const std::span<uint8_t> d = heap.Allocate(100);
  ASSERT_EQ(a.size(), 200u);
  ASSERT_EQ(d.size(), 100u);
  EXPECT_EQ(OffsetOf(b, a), 200u);
  EXPECT_EQ(OffsetOf(d, a), 400u);
  EXPECT_EQ(heap.TotalFree(), 500u);

  // Holes of 200 at 0 and of 100 at 300, and the tail of 500 at 500.
  ASSERT_TRUE(heap.Release(a));
  ASSERT_TRUE(heap.Release(c));
  // The first hole that is large enough, not the one that fits best.
  EXPECT_EQ(OffsetOf(heap.Allocate(80), a), 0u);
  // 150 fits neither the 120 left of the first hole nor the second: the tail.
  EXPECT_EQ(OffsetOf(heap.Allocate(150), a), 500u);
  // And 120 fills what is left of the first hole exactly.
  EXPECT_EQ(OffsetOf(heap.Allocate(120), a), 80u);
  EXPECT_EQ(heap.TotalFree(), 450u);
  EXPECT_EQ(heap.LargestFree(), 350u);
}

TEST(Heap, TotalAndLargestFreeDifferOnceTheHeapIsFragmented) {
  pc::Heap heap(1000);
  const std::span<uint8_t> a = heap.Allocate(300);
  const std::span<uint8_t> b = heap.Allocate(100);
  heap.Allocate(100);
  ASSERT_TRUE(heap.Release(a));
  EXPECT_EQ(heap.TotalFree(), 800u);
  EXPECT_EQ(heap.LargestFree(), 500u);
  // No block of 600 although 800 bytes are free.
  EXPECT_TRUE(heap.Allocate(600).empty());
  EXPECT_EQ(heap.TotalFree(), 800u);
  ASSERT_TRUE(heap.Release(b));
  EXPECT_EQ(heap.LargestFree(), 500u);  // b joined a, but the third block still splits them from the tail
  EXPECT_EQ(heap.TotalFree(), 900u);
}

TEST(Heap, FreedNeighboursMergeInWhateverOrderTheyAreFreed) {
  std::array<int, 3> order{0, 1, 2};
  do {
    pc::Heap heap(600);
    std::array<std::span<uint8_t>, 3> blocks{heap.Allocate(200), heap.Allocate(200), heap.Allocate(200)};
    ASSERT_EQ(heap.TotalFree(), 0u);
    for (const int i : order) ASSERT_TRUE(heap.Release(blocks[i]));
    EXPECT_EQ(heap.LargestFree(), 600u) << order[0] << order[1] << order[2];
    // Merged for real: the whole arena can be taken as one block again.
    EXPECT_EQ(heap.Allocate(600).size(), 600u);
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Heap, ReleasingAnythingButALiveBlockFails) {
  pc::Heap heap(1000);
  const std::span<uint8_t> a = heap.Allocate(100);
  const std::span<uint8_t> b = heap.Allocate(100);
  std::vector<uint8_t> foreign(100);
  const uint32_t freeBefore = heap.TotalFree();

  EXPECT_FALSE(heap.Release(a.first(50))) << "shorter than the block";
  EXPECT_FALSE(heap.Release({a.data(), 150})) << "longer than the block";
  EXPECT_FALSE(heap.Release(a.subspan(10, 50))) << "inside the block";
  EXPECT_FALSE(heap.Release(foreign)) << "not from the heap";
  EXPECT_FALSE(heap.Release({})) << "nothing";
  EXPECT_FALSE(heap.Release({a.data() + 200, 100})) << "free space";
  EXPECT_EQ(heap.TotalFree(), freeBefore);

  ASSERT_TRUE(heap.Release(b));
  EXPECT_FALSE(heap.Release(b)) << "released twice";
  EXPECT_EQ(heap.TotalFree(), freeBefore + 100);
}

TEST(Heap, RequestsBeyondTheArenaAndOfNothingGiveNothing) {
  pc::Heap heap(pc::Heap::kDefaultSize);
  EXPECT_TRUE(heap.Allocate(pc::Heap::kDefaultSize + 1).empty());
  EXPECT_TRUE(heap.Allocate(0).empty());
  EXPECT_EQ(heap.TotalFree(), pc::Heap::kDefaultSize);
  EXPECT_EQ(heap.Allocate(pc::Heap::kDefaultSize).size(), pc::Heap::kDefaultSize);
  EXPECT_EQ(heap.TotalFree(), 0u);
  EXPECT_EQ(heap.LargestFree(), 0u);
  EXPECT_TRUE(heap.Allocate(1).empty());

  pc::Heap none(0);
  EXPECT_EQ(none.TotalFree(), 0u);
  EXPECT_TRUE(none.Allocate(1).empty());
}

}  // namespace
}  // namespace test
