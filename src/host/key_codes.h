#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The keys as the BIOS keyboard buffer holds them: the character code in the low byte, the scan code in the
// high byte. A key without a character (a cursor key, a function key) has 0 in the low byte, so DOS hands it
// to the program as 0 followed by the scan code.
namespace host::keys {

constexpr uint16_t Character(uint8_t code, uint8_t scanCode = 0) { return uint16_t(scanCode << 8 | code); }
constexpr uint16_t Extended(uint8_t scanCode) { return uint16_t(scanCode << 8); }

inline constexpr uint16_t kEnter = Character(0x0D, 0x1C);
inline constexpr uint16_t kEscape = Character(0x1B, 0x01);
inline constexpr uint16_t kSpace = Character(0x20, 0x39);
inline constexpr uint16_t kBackspace = Character(0x08, 0x0E);
inline constexpr uint16_t kTab = Character(0x09, 0x0F);
inline constexpr uint16_t kUp = Extended(0x48);
inline constexpr uint16_t kDown = Extended(0x50);
inline constexpr uint16_t kLeft = Extended(0x4B);
inline constexpr uint16_t kRight = Extended(0x4D);
inline constexpr uint16_t kHome = Extended(0x47);
inline constexpr uint16_t kEnd = Extended(0x4F);
inline constexpr uint16_t kPageUp = Extended(0x49);
inline constexpr uint16_t kPageDown = Extended(0x51);
inline constexpr uint16_t kInsert = Extended(0x52);
inline constexpr uint16_t kDelete = Extended(0x53);
// The key that pauses the game besides the Pause key, which many keyboards lack and no terminal sends: every
// keyboard has TAB and every terminal sends it, and the game never reads it (the initials take letters, digits
// and the space bar). The hosts keep it for themselves; a script's TAB is the game's all the same.
inline constexpr uint16_t kPauseKey = kTab;
// F1 to F10 have consecutive scan codes; F11 and F12 came later, with the enhanced keyboard.
constexpr uint16_t Function(int number) {
  return number <= 10 ? Extended(uint8_t(0x3A + number)) : Extended(uint8_t(0x85 + number - 11));
}

struct NamedKey {
  std::string_view name;
  uint16_t key;
};

inline constexpr std::array<NamedKey, 27> NAMED_KEYS{{
    {"ENTER", kEnter},     {"ESC", kEscape},      {"SPACE", kSpace},   {"BACKSPACE", kBackspace}, {"TAB", kTab},
    {"UP", kUp},           {"DOWN", kDown},       {"LEFT", kLeft},     {"RIGHT", kRight},         {"HOME", kHome},
    {"END", kEnd},         {"PGUP", kPageUp},     {"PGDN", kPageDown}, {"INS", kInsert},          {"DEL", kDelete},
    {"F1", Function(1)},   {"F2", Function(2)},   {"F3", Function(3)}, {"F4", Function(4)},       {"F5", Function(5)},
    {"F6", Function(6)},   {"F7", Function(7)},   {"F8", Function(8)}, {"F9", Function(9)},       {"F10", Function(10)},
    {"F11", Function(11)}, {"F12", Function(12)},
}};

// The key of a name in NAMED_KEYS, in any letter case.
std::optional<uint16_t> Named(std::string_view name);

// The key that types printable ASCII `c` (the space bar for a blank); nothing for any other byte.
std::optional<uint16_t> Typing(char c);

}  // namespace host::keys
