/*
 * Takes the low four bits four times, putting each digit in front of the earlier ones.
 */
#include "services/hex_word.h"

std::string HexWord(uint16_t value) {
  static constexpr char DIGITS[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 4; ++i) {
    text.insert(text.begin(), DIGITS[value & 0x0F]);
    value = static_cast<uint16_t>(value >> 4);
  }
  return text;
}
