#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "datac/source.h"

// FONTS.FNT: 128 glyphs of 8 rows, one byte a row with bit 7 the leftmost column, then 128 advance widths.

namespace datac {

inline constexpr int GLYPHS = 128;
inline constexpr int GLYPH_ROWS = 8;
inline constexpr int GLYPH_COLUMNS = 7;  // a glyph drawn at an odd x loses the eighth
inline constexpr size_t FONT_FILE = GLYPHS * GLYPH_ROWS + GLYPHS;
// Numbers are drawn from the top rows and left columns of the digits, as opaque cells 4 pixels apart.
inline constexpr int DIGIT_ROWS = 5;
inline constexpr int DIGIT_COLUMNS = 4;

struct FontResult {
  std::string file;  // FONTS.FNT
  std::vector<Problem> problems;
};

// The source is a list of glyphs: a line "glyph CHARACTER WIDTH" (the character itself, or "space"), then its rows
// from the top, '#' for a pixel that is drawn and '.' for one that is not; rows left out below are empty. Every
// printable character must have a glyph; a lower-case letter without one is drawn as its capital.
FontResult CompileFont(std::string_view source);

}  // namespace datac
