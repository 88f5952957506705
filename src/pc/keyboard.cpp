/*
 * Moves keys through a ring in order of arrival, using two wrapping indexes.
 */
#include "pc/keyboard.h"

namespace pc {

bool KeyboardBuffer::Push(uint16_t key) {
  const size_t next = (tail_ + 1) % ring_.size();
  // One slot stays unused, because equal indexes already mean empty.
  if (next == head_) return false;
  ring_[tail_] = key;
  tail_ = next;
  return true;
}

std::optional<uint16_t> KeyboardBuffer::Pop() {
  if (Empty()) return std::nullopt;
  const uint16_t key = ring_[head_];
  head_ = (head_ + 1) % ring_.size();
  return key;
}

}  // namespace pc
