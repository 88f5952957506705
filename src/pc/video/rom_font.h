#pragma once

#include <cstdint>

namespace pc::video {

// Our character ROM. One line of a glyph as 8 dots (bit 7 the leftmost) for a character `height` lines high:
// 8 (CGA, PCjr, Tandy; the EGA/VGA 8x8 set), 14 (EGA, MDA) or 16 (VGA, MCGA). Lines at or past the height are
// blank. The printable ASCII characters, the blanks (00h, 20h, FFh) and the block characters DBh-DFh have their
// shapes; every other code shows a hollow box, so that a character nobody drew is visible.
uint8_t RomGlyphLine(uint8_t code, unsigned line, unsigned height);

}  // namespace pc::video
