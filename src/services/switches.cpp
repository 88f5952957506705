/*
 * Finds command-line switches by raising both sides to upper case through MapCharRange and
 * comparing them whole.
 */
#include "services/switches.h"

#include "pc/runtime.h"

std::string MapCharRange(std::string_view text, uint8_t low, uint8_t high, uint8_t addend) {
  std::string mapped(text);
  for (char& c : mapped) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte >= low && byte <= high) c = static_cast<char>(static_cast<uint8_t>(byte + addend));
  }
  return mapped;
}

// Adding 0xE0 modulo 256 takes 32 away: 'a' is 0x61, the sum is 0x141, and the byte kept is 0x41,
// 'A'.
std::string UpperCase(std::string_view text) { return MapCharRange(text, 'a', 'z', 0xE0); }

std::string LowerCase(std::string_view text) { return MapCharRange(text, 'A', 'Z', 0x20); }

bool HasSwitch(std::string_view text) {
  for (uint16_t i = 1; i <= pc::ParamCount(); ++i) {
    if (IsSwitch(pc::ParamStr(i), text)) return true;
  }
  return false;
}

bool IsSwitch(std::string_view parameter, std::string_view text) { return UpperCase(parameter) == UpperCase(text); }
