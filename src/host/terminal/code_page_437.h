#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// What the PC's screen shows for a byte: its glyph in code page 437, the character set of the IBM PC's display
// adapters, as UTF-8. The control bytes have glyphs too (0x01 a smiling face, 0x1B an arrow to the left); 0x00
// is a blank.
std::string_view Utf8Glyph(uint8_t byte);

}  // namespace host
