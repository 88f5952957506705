#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pc/devices/game_port.h"

// How a front end's RetroPad and keyboard reach the game: the pad's buttons as keys the game reads, its sticks
// as the game port's joysticks, and the keyboard's keys as the BIOS keyboard words they type.
namespace host::retropad {

// A button of the RetroPad and the key it presses.
struct PadKey {
  unsigned button;  // RETRO_DEVICE_ID_JOYPAD_*
  uint16_t key;     // a BIOS keyboard word
  const char* description;  // as the front end shows it beside the button
};
// The d-pad steers as the cursor keys do, Start is ENTER (it starts a game), Select is ESC (it gives one up and
// leaves the title screen), X is "O" (the sound on and off).
extern const std::array<PadKey, 7> PAD_KEYS;

// The pad as read in one frame: the buttons down (bit RETRO_DEVICE_ID_JOYPAD_*) and the two sticks' axes,
// -32768 to 32767 each: left stick x, y, then right stick x, y.
struct PadReading {
  uint16_t buttons = 0;
  std::array<int16_t, 4> axes{};
  bool operator==(const PadReading&) const = default;
};

// The game port's two joysticks as the pad moves them: the left stick (or the d-pad, all the way) and A and B
// are joystick A with its two buttons; the right stick, Y and L joystick B with its two.
pc::Sticks SticksOf(const PadReading& pad);

// The BIOS keyboard word that a key of the front end's keyboard types: a key the game knows by its scan code by
// `keycode` (RETROK_*), any other printable one by its `character`; nothing for the rest.
std::optional<uint16_t> KeyOf(unsigned keycode, uint32_t character);

}  // namespace host::retropad
