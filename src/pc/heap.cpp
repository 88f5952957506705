/*
 * Hands out zeroed ranges of one fixed arena and takes them back, with the bookkeeping in two
 * offset-ordered maps outside the arena. Allocate moves a range from free_ to used_, and Release
 * moves it back, merged with its free neighbours. Together the two maps cover the whole arena.
 */
#include "pc/heap.h"

#include <algorithm>
#include <iterator>

namespace pc {

Heap::Heap(uint32_t size) : arena_(size) {
  if (size > 0) free_.emplace(0, size);
}

std::span<uint8_t> Heap::Allocate(uint32_t size) {
  if (size == 0) return {};
  const auto fit = std::find_if(free_.begin(), free_.end(), [size](const auto& block) { return block.second >= size; });
  if (fit == free_.end()) return {};
  const auto [offset, freeSize] = *fit;
  free_.erase(fit);
  // The front of the free block is used: 100 bytes from 300 free at 50 leave 200 free at 150.
  if (freeSize > size) free_.emplace(offset + size, freeSize - size);
  used_.emplace(offset, size);
  std::span<uint8_t> block(arena_.data() + offset, size);
  std::fill(block.begin(), block.end(), 0);
  return block;
}

bool Heap::Release(std::span<uint8_t> block) {
  if (block.empty() || block.data() < arena_.data() || block.data() >= arena_.data() + arena_.size()) return false;
  uint32_t offset = static_cast<uint32_t>(block.data() - arena_.data());
  uint32_t size = static_cast<uint32_t>(block.size());
  const auto used = used_.find(offset);
  if (used == used_.end() || used->second != size) return false;
  used_.erase(used);
  auto next = free_.lower_bound(offset);
  if (next != free_.end() && next->first == offset + size) {
    size += next->second;
    next = free_.erase(next);
  }
  // After a merge, next is the element behind the erased one, so its predecessor is still the free
  // block before offset.
  if (next != free_.begin()) {
    auto previous = std::prev(next);
    if (previous->first + previous->second == offset) {
      offset = previous->first;
      size += previous->second;
      free_.erase(previous);
    }
  }
  free_.emplace(offset, size);
  return true;
}

uint32_t Heap::TotalFree() const {
  uint32_t total = 0;
  for (const auto& [offset, size] : free_) total += size;
  return total;
}

uint32_t Heap::LargestFree() const {
  uint32_t largest = 0;
  for (const auto& [offset, size] : free_) largest = std::max(largest, size);
  return largest;
}

}  // namespace pc
