#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace pc {

// The program's DOS heap: a fixed arena from which blocks are taken first-fit and to which they are given back
// with their size. Free neighbours merge again, so the free figure is exact and fragmentation is real.
class Heap {
 public:
  static constexpr uint32_t kDefaultSize = 26624;

  explicit Heap(uint32_t size);

  // An empty span when no free block is large enough.
  std::span<uint8_t> Allocate(uint32_t size);
  // False when `block` is not exactly a block that Allocate handed out and that is still in use.
  bool Release(std::span<uint8_t> block);

  uint32_t Size() const { return static_cast<uint32_t>(arena_.size()); }
  uint32_t TotalFree() const;
  uint32_t LargestFree() const;

 private:
  std::vector<uint8_t> arena_;
  std::map<uint32_t, uint32_t> free_;  // offset -> size, no two touching
  std::map<uint32_t, uint32_t> used_;  // offset -> size
};

}  // namespace pc
