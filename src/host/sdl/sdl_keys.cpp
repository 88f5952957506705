/*
 * Sorts key presses into the window's own actions and BIOS keyboard words, and turns typed text
 * into such words. SdlHost asks WindowKeyOf first and DosKeyOf only when that answers none. The
 * order matters: DosKeyOf ignores Alt, so Alt+Enter would otherwise reach the game as ENTER.
 */
#include "host/sdl/sdl_keys.h"

#include <array>

#include "host/key_codes.h"

namespace host {
namespace {

struct KeyMapping {
  SDL_Keycode key;
  uint16_t dos;
};

// The size must match the rows: a missing row would be filled with zeros, and SDLK_UNKNOWN, which
// is 0, would then be found as a key.
constexpr std::array<KeyMapping, 24> KEYS{{
    {SDLK_RETURN, keys::kEnter},        {SDLK_KP_ENTER, keys::kEnter}, {SDLK_ESCAPE, keys::kEscape},
    {SDLK_BACKSPACE, keys::kBackspace}, {SDLK_UP, keys::kUp},          {SDLK_DOWN, keys::kDown},
    {SDLK_LEFT, keys::kLeft},           {SDLK_RIGHT, keys::kRight},    {SDLK_HOME, keys::kHome},
    {SDLK_END, keys::kEnd},             {SDLK_PAGEUP, keys::kPageUp},  {SDLK_PAGEDOWN, keys::kPageDown},
    {SDLK_INSERT, keys::kInsert},       {SDLK_DELETE, keys::kDelete},  {SDLK_F1, keys::Function(1)},
    {SDLK_F2, keys::Function(2)},       {SDLK_F3, keys::Function(3)},  {SDLK_F4, keys::Function(4)},
    {SDLK_F5, keys::Function(5)},       {SDLK_F6, keys::Function(6)},  {SDLK_F7, keys::Function(7)},
    {SDLK_F8, keys::Function(8)},       {SDLK_F9, keys::Function(9)},  {SDLK_F10, keys::Function(10)},
}};

// The keypad's digits and point without Num Lock, as the PC keyboard has them.
constexpr std::array<KeyMapping, 10> KEYPAD{{
    {SDLK_KP_8, keys::kUp},
    {SDLK_KP_2, keys::kDown},
    {SDLK_KP_4, keys::kLeft},
    {SDLK_KP_6, keys::kRight},
    {SDLK_KP_7, keys::kHome},
    {SDLK_KP_1, keys::kEnd},
    {SDLK_KP_9, keys::kPageUp},
    {SDLK_KP_3, keys::kPageDown},
    {SDLK_KP_0, keys::kInsert},
    {SDLK_KP_PERIOD, keys::kDelete},
}};

}  // namespace

WindowKey WindowKeyOf(SDL_Keycode key, uint16_t modifiers) {
  if (key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0)) {
    return WindowKey::fullscreen;
  }
  if (key == SDLK_F12) return WindowKey::screenshot;
  // Alt+Tab is the desktop's, where it gets here at all.
  if (key == SDLK_PAUSE || (key == SDLK_TAB && (modifiers & KMOD_ALT) == 0)) return WindowKey::pause;
  return WindowKey::none;
}

std::optional<uint16_t> DosKeyOf(SDL_Keycode key, uint16_t modifiers) {
  for (const KeyMapping& mapping : KEYS) {
    if (mapping.key == key) return mapping.dos;
  }
  // With Num Lock on, the keypad's digits get no word here, since they come as text input and
  // would otherwise be typed twice.
  if ((modifiers & KMOD_NUM) == 0) {
    for (const KeyMapping& mapping : KEYPAD) {
      if (mapping.key == key) return mapping.dos;
    }
  }
  return std::nullopt;
}

std::vector<uint16_t> TypedKeys(std::string_view utf8) {
  std::vector<uint16_t> typed;
  // This walks bytes, not characters. In UTF-8 each byte of a character beyond ASCII is 0x80 or
  // above, so no part of one can pass for an ASCII letter.
  for (const char c : utf8) {
    if (const auto key = keys::Typing(c)) typed.push_back(*key);
  }
  return typed;
}

}  // namespace host
