/*
 * Keeps each general register only as its 16-bit word and works out the byte halves from it by
 * shift and mask, so a word and its halves cannot disagree.
 */
#pragma once

#include <cstdint>

namespace pc {

// The processor registers that a software interrupt takes and gives back.
struct Registers {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  bool carry = false;

  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t cl() const { return static_cast<uint8_t>(cx); }
  uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
  void SetAl(uint8_t value) { ax = static_cast<uint16_t>((ax & 0xFF00) | value); }
  // The low byte stays: with ax at 0x1234, SetAh(0x56) leaves 0x5634. The shift is done in int, so
  // no bits are lost.
  void SetAh(uint8_t value) { ax = static_cast<uint16_t>((ax & 0x00FF) | value << 8); }
  void SetBl(uint8_t value) { bx = static_cast<uint16_t>((bx & 0xFF00) | value); }
  void SetBh(uint8_t value) { bx = static_cast<uint16_t>((bx & 0x00FF) | value << 8); }
};

}  // namespace pc
