/*
 * Draws and measures texts, and draws decimal numbers. Measuring and drawing share one scanner for
 * the colour escapes, so a measured width matches what is drawn. Numbers skip the scanner and are
 * set digit by digit in fixed cells.
 */
#include "video/text.h"

#include <optional>

#include "video/screen.h"

namespace {

constexpr char ESCAPE = '\\';

std::optional<uint8_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
  return std::nullopt;
}

// Walks the text as it is drawn: `glyph` for each character that shows, `colour` for each colour escape.
template <typename Glyph, typename Colour>
void ScanText(std::string_view text, Glyph&& glyph, Colour&& colour) {
  // The limit counts raw characters, with backslashes and colour digits included.
  text = text.substr(0, TEXT_MAX);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ESCAPE) {
      glyph(static_cast<uint8_t>(text[i]));
      continue;
    }
    if (++i == text.size()) return;  // a backslash at the end is ignored
    if (text[i] == ESCAPE) {
      glyph(static_cast<uint8_t>(ESCAPE));
    } else if (const auto digit = HexDigit(text[i])) {
      // An escape with any other character is dropped together with its backslash.
      colour(*digit);
    }
  }
}

// Goes from the highest digit down. Unpadded, 305 skips five zeros, then draws 3, 0 and 5 at x, x
// + 4 and x + 8; the inner zero shows because `shown` stays set. 123456789 loses its leading 1.
// Values are expected not to be negative.
void DrawDigits(uint8_t x, uint8_t y, int32_t value, uint8_t colour, const Font& font, bool padded) {
  uint8_t pen = x;
  bool shown = padded;
  for (int32_t divisor = 10'000'000; divisor > 0; divisor /= 10) {
    const int32_t digit = value / divisor % 10;
    shown = shown || digit != 0;
    if (!shown) continue;
    DrawDigit(pen, y, static_cast<uint8_t>(digit), colour, 0, font);
    pen = static_cast<uint8_t>(pen + 4);
  }
}

}  // namespace

uint16_t TextWidth(std::string_view text, const Font& font) {
  uint16_t width = 0;
  ScanText(
      text, [&](uint8_t character) { width = static_cast<uint16_t>(width + font.Width(character)); }, [](uint8_t) {});
  return width;
}

void DrawText(uint8_t x, uint8_t y, std::string_view text, uint8_t colour, const Font& font) {
  uint16_t pen = x;
  ScanText(
      text,
      [&](uint8_t character) {
        DrawGlyph(static_cast<uint8_t>(pen), y, character, colour, font);
        pen = static_cast<uint16_t>(pen + font.Width(character));
      },
      [&](uint8_t selected) { colour = selected; });
}

void DrawTextCentred(uint8_t x, uint8_t y, std::string_view text, uint8_t colour, const Font& font) {
  // With x = 80 and a width of 25 the text starts at 80 - 12 = 68. Half the width must not exceed
  // x, or the start wraps round.
  DrawText(static_cast<uint8_t>(x - TextWidth(text, font) / 2), y, text, colour, font);
}

void DrawNumber(uint8_t x, uint8_t y, int32_t value, uint8_t colour, const Font& font) {
  DrawDigits(x, y, value, colour, font, false);
}

void DrawNumberPadded(uint8_t x, uint8_t y, int32_t value, uint8_t colour, const Font& font) {
  DrawDigits(x, y, value, colour, font, true);
}
