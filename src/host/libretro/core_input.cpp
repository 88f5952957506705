/*
 * Turns pad and keyboard readings into the game's own input, keeping no state between calls.
 * SticksOf scales a pad reading to four axes and four buttons, while KeyOf searches a table by
 * keycode before it falls back on the character. The d-pad counts twice: PAD_KEYS lists it as
 * cursor keys, and SticksOf takes it as a full push of joystick A.
 */
#include "host/libretro/core_input.h"

#include <libretro-common/libretro.h>

#include <algorithm>

#include "host/key_codes.h"

namespace host::retropad {
namespace {

struct NamedRetroKey {
  unsigned keycode;
  uint16_t key;
};

constexpr std::array<NamedRetroKey, 27> RETRO_KEYS{{
    {RETROK_RETURN, keys::kEnter},     {RETROK_KP_ENTER, keys::kEnter},   {RETROK_ESCAPE, keys::kEscape},
    {RETROK_BACKSPACE, keys::kBackspace}, {RETROK_TAB, keys::kTab},       {RETROK_SPACE, keys::kSpace},
    {RETROK_UP, keys::kUp},            {RETROK_DOWN, keys::kDown},        {RETROK_LEFT, keys::kLeft},
    {RETROK_RIGHT, keys::kRight},      {RETROK_HOME, keys::kHome},        {RETROK_END, keys::kEnd},
    {RETROK_PAGEUP, keys::kPageUp},    {RETROK_PAGEDOWN, keys::kPageDown}, {RETROK_INSERT, keys::kInsert},
    {RETROK_DELETE, keys::kDelete},    {RETROK_F1, keys::Function(1)},    {RETROK_F2, keys::Function(2)},
    {RETROK_F3, keys::Function(3)},    {RETROK_F4, keys::Function(4)},    {RETROK_F5, keys::Function(5)},
    {RETROK_F6, keys::Function(6)},    {RETROK_F7, keys::Function(7)},    {RETROK_F8, keys::Function(8)},
    {RETROK_F9, keys::Function(9)},    {RETROK_F10, keys::Function(10)},  {RETROK_F11, keys::Function(11)},
}};

// A stick's axis as the game port takes it, -1 to 1.
double Axis(int16_t value) { return std::max(-1.0, value / 32767.0); }

// An axis of the stick, pushed all the way by the d-pad's button towards `low` or `high`.
double AxisWithPad(int16_t stick, uint16_t buttons, unsigned low, unsigned high) {
  // The d-pad overrides the stick, and with both directions held `low` wins: left over right, up
  // over down.
  if (buttons & (1u << low)) return -1.0;
  if (buttons & (1u << high)) return 1.0;
  // At 32767 the stick gives exactly 1; -32768 would give about -1.00003, which Axis raises to -1.
  return Axis(stick);
}

}  // namespace

// The last row dereferences Typing's optional unchecked, so a character used that way must be one
// that Typing has a word for.
const std::array<PadKey, 7> PAD_KEYS{{
    {RETRO_DEVICE_ID_JOYPAD_UP, keys::kUp, "Up"},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, keys::kDown, "Down"},
    {RETRO_DEVICE_ID_JOYPAD_LEFT, keys::kLeft, "Left"},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, keys::kRight, "Right"},
    {RETRO_DEVICE_ID_JOYPAD_START, keys::kEnter, "Play (ENTER)"},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, keys::kEscape, "Give up, leave (ESC)"},
    {RETRO_DEVICE_ID_JOYPAD_X, *keys::Typing('o'), "Sound on and off (O)"},
}};

pc::Sticks SticksOf(const PadReading& pad) {
  const auto down = [&pad](unsigned button) { return (pad.buttons & (1u << button)) != 0; };
  pc::Sticks sticks;
  sticks.axes = {
      AxisWithPad(pad.axes[0], pad.buttons, RETRO_DEVICE_ID_JOYPAD_LEFT, RETRO_DEVICE_ID_JOYPAD_RIGHT),
      AxisWithPad(pad.axes[1], pad.buttons, RETRO_DEVICE_ID_JOYPAD_UP, RETRO_DEVICE_ID_JOYPAD_DOWN),
      Axis(pad.axes[2]),
      Axis(pad.axes[3]),
  };
  sticks.buttons = {down(RETRO_DEVICE_ID_JOYPAD_A), down(RETRO_DEVICE_ID_JOYPAD_B), down(RETRO_DEVICE_ID_JOYPAD_Y),
                    down(RETRO_DEVICE_ID_JOYPAD_L)};
  return sticks;
}

std::optional<uint16_t> KeyOf(unsigned keycode, uint32_t character) {
  const auto named = std::find_if(RETRO_KEYS.begin(), RETRO_KEYS.end(),
                                  [keycode](const NamedRetroKey& named) { return named.keycode == keycode; });
  // The table decides first, so a key listed there gives its fixed word whatever character comes
  // with it.
  if (named != RETRO_KEYS.end()) return named->key;
  // Only 1 to 0x7F pass, so the cast to char keeps the value.
  if (character > 0 && character < 0x80) return keys::Typing(char(character));
  return std::nullopt;
}

}  // namespace host::retropad
