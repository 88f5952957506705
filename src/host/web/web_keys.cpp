/*
 * Turns a browser's key name into a keyboard word: named keys come from a table, and a name of a
 * single byte is taken as the character typed.
 */
#include "host/web/web_keys.h"

#include <algorithm>
#include <array>

#include "host/key_codes.h"

namespace host {
namespace {

struct KeyMapping {
  std::string_view key;
  uint16_t dos;
};

// The size must match the entries: a larger one would add empty names, which an empty `key` would
// match.
constexpr std::array<KeyMapping, 23> KEYS{{
    {"Enter", keys::kEnter},      {"Escape", keys::kEscape},     {"Backspace", keys::kBackspace},
    {"ArrowUp", keys::kUp},       {"ArrowDown", keys::kDown},    {"ArrowLeft", keys::kLeft},
    {"ArrowRight", keys::kRight}, {"Home", keys::kHome},         {"End", keys::kEnd},
    {"PageUp", keys::kPageUp},    {"PageDown", keys::kPageDown}, {"Insert", keys::kInsert},
    {"Delete", keys::kDelete},    {"F1", keys::Function(1)},     {"F2", keys::Function(2)},
    {"F3", keys::Function(3)},    {"F4", keys::Function(4)},     {"F5", keys::Function(5)},
    {"F6", keys::Function(6)},    {"F7", keys::Function(7)},     {"F8", keys::Function(8)},
    {"F9", keys::Function(9)},    {"F10", keys::Function(10)},
}};

}  // namespace

std::optional<uint16_t> BiosKeyOfWebKey(std::string_view key) {
  const auto named =
      std::find_if(KEYS.begin(), KEYS.end(), [key](const KeyMapping& mapping) { return mapping.key == key; });
  if (named != KEYS.end()) return named->dos;
  // The size counts bytes: "a" goes on to Typing, while "Tab", or "é" with its two bytes in UTF-8,
  // gives nothing.
  if (key.size() == 1) return keys::Typing(key[0]);
  return std::nullopt;
}

}  // namespace host
