/*
 * Finds the BIOS key word for a key's name or a typed character.
 */
#include "host/key_codes.h"

#include <algorithm>

namespace host::keys {

std::optional<uint16_t> Named(std::string_view name) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
  for (const NamedKey& named : NAMED_KEYS) {
    const auto same = [&](char x, char y) { return upper(x) == y; };
    if (std::equal(name.begin(), name.end(), named.name.begin(), named.name.end(), same)) return named.key;
  }
  return std::nullopt;
}

std::optional<uint16_t> Typing(char c) {
  if (c == ' ') return kSpace;
  // The scan code stays 0, so 'a' gives 0x0061. Bytes from 0x80 up fail here whether char is
  // signed or not.
  if (c > ' ' && c < 0x7F) return Character(static_cast<uint8_t>(c));
  return std::nullopt;
}

}  // namespace host::keys
