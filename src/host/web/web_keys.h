#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

// The BIOS keyboard word of a key pressed on the web page, named as the browser names it (KeyboardEvent.key):
// ENTER, ESC and BACKSPACE with their character codes; the cursor and editing keys (the keypad's too, which the
// browser names alike while Num Lock is off) and F1 to F10 as extended keys; a key that types printable ASCII as
// that character, so the keyboard's layout decides what it types. Nothing for any other key, and for the page's
// own: F11 and Alt+Enter (full screen), F12 (the screenshot), Pause and Tab (the pause).
std::optional<uint16_t> BiosKeyOfWebKey(std::string_view key);

}  // namespace host
