#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

// What a key does in the window that the game never sees.
enum class WindowKey { none, fullscreen, screenshot, pause };

// Alt+Enter and F11 switch full screen on and off; F12 saves a screenshot; the Pause key and TAB (kPauseKey)
// pause the game.
WindowKey WindowKeyOf(SDL_Keycode key, uint16_t modifiers);

// The BIOS keyboard word of a key pressed in the window, for the keys that type no text: ENTER, ESC and
// BACKSPACE with their character codes; the cursor and editing keys (on the keypad too, while Num
// Lock is off) and F1 to F10 as extended keys. The keys that type are taken from SDL's text input instead,
// so the keyboard's layout decides what they type.
std::optional<uint16_t> DosKeyOf(SDL_Keycode key, uint16_t modifiers);

// The keys that text input typed: ASCII only, as the game's font has nothing beyond it.
std::vector<uint16_t> TypedKeys(std::string_view utf8);

}  // namespace host
