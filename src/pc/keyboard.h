#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pc {

// The BIOS keyboard buffer: a ring of 16 words (character code in the low byte, scan code in the high byte)
// of which 15 can be full at once. A key without a character code has 0 in the low byte.
class KeyboardBuffer {
 public:
  static constexpr size_t kCapacity = 15;

  // False when the buffer is full; the BIOS drops the key then (and beeps).
  bool Push(uint16_t key);
  std::optional<uint16_t> Pop();
  bool Empty() const { return head_ == tail_; }
  size_t Size() const { return (tail_ + ring_.size() - head_) % ring_.size(); }

  static constexpr uint16_t Character(uint8_t code) { return code; }
  static constexpr uint16_t Extended(uint8_t scanCode) { return uint16_t(scanCode << 8); }

 private:
  std::array<uint16_t, kCapacity + 1> ring_{};
  size_t head_ = 0;
  size_t tail_ = 0;
};

}  // namespace pc
