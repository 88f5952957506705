/*
 * Draws images, glyphs and texts into an array with one colour number per pixel. All drawing ends
 * in PutPixel or Apply, which clip to the picture and keep 4 bits, so callers may draw partly
 * outside it. Reads from the image and font data are checked against their size. DrawText and
 * TextWidth share ScanText, so a text is measured by the same escapes and the same length limit as
 * it is drawn.
 */
#include "datac/screen.h"

#include <algorithm>

namespace datac {
namespace {

// Counts the characters of the text as written, so every escape uses up two of the 40.
constexpr size_t TEXT_MAX = 40;
// The font starts with 128 glyphs of 8 row bytes, which makes 1024, and one advance width per
// character follows. For character 65 the rows are at 520 to 527 and the width at 1089.
constexpr size_t WIDTHS = 1024;

uint8_t GlyphRow(std::string_view font, uint8_t character, int row) {
  const size_t at = static_cast<size_t>((character & 0x7F) * 8 + row);
  return at < font.size() ? static_cast<uint8_t>(font[at]) : 0;
}

uint8_t AdvanceOf(std::string_view font, uint8_t character) {
  const size_t at = WIDTHS + (character & 0x7F);
  return at < font.size() ? static_cast<uint8_t>(font[at]) : 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Walks a text as the game does: `draw` gets each character that shows, with its colour.
template <typename Draw>
void ScanText(std::string_view text, uint8_t colour, Draw draw) {
  text = text.substr(0, TEXT_MAX);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      draw(static_cast<uint8_t>(text[i]), colour);
    } else if (i + 1 < text.size()) {
      // A doubled backslash shows one backslash, and a hex digit changes the colour from here on.
      // Any other character after a backslash is swallowed, and a backslash at the very end shows
      // nothing.
      const char next = text[++i];
      if (next == '\\') {
        draw(static_cast<uint8_t>('\\'), colour);
      } else if (HexDigit(next) >= 0) {
        colour = static_cast<uint8_t>(HexDigit(next));
      }
    }
  }
}

}  // namespace

void Screen::PutPixel(int x, int y, uint8_t colour) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[static_cast<size_t>(y * width_ + x)] = colour & 0xF;
}

// Both corners are included; a box whose second corner lies left of or above the first draws
// nothing.
void Screen::FillBox(int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) PutPixel(x, y, colour);
  }
}

void Screen::FrameBox(int x1, int y1, int x2, int y2, uint8_t colour) {
  FillBox(x1, y1, x2, y1, colour);
  FillBox(x1, y2, x2, y2, colour);
  FillBox(x1, y1, x1, y2, colour);
  FillBox(x2, y1, x2, y2, colour);
}

// A mask of 0xF with colour 0 leaves the pixel as it was, which is how images are transparent; a
// mask of 0 replaces it.
void Screen::Apply(int x, int y, uint8_t colour, uint8_t mask) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t& pixel = pixels_[static_cast<size_t>(y * width_ + x)];
  pixel = static_cast<uint8_t>((pixel & mask) | colour) & 0xF;
}

// A record holds the form for odd x and then the one for even x, each made of pairs of a colour
// byte and a mask byte. A sprite has 3 pairs in each of 5 rows, so 30 bytes a form and 60 a
// record: number 4 is read from byte 240 at x 7 and from byte 270 at x 8. Both forms are laid down
// from an even x, so the shift for an odd x has to be in the data.
void Screen::DrawImage(int x, int y, std::string_view images, int number, int pixels) {
  const int columns = pixels / 2 + 1;
  const size_t formSize = static_cast<size_t>(pixels * columns * 2);
  const size_t form = static_cast<size_t>(number) * 2 * formSize + (x % 2 == 0 ? formSize : 0);
  const int left = x & ~1;
  for (int row = 0; row < pixels; ++row) {
    for (int column = 0; column < columns; ++column) {
      const size_t at = form + static_cast<size_t>((row * columns + column) * 2);
      if (at + 1 >= images.size()) return;
      const uint8_t colour = static_cast<uint8_t>(images[at]);
      const uint8_t mask = static_cast<uint8_t>(images[at + 1]);
      // The low half of each byte is the left pixel.
      Apply(left + 2 * column, y + row, colour & 0xF, mask & 0xF);
      Apply(left + 2 * column + 1, y + row, colour >> 4, mask >> 4);
    }
  }
}

void Screen::DrawGlyph(int x, int y, uint8_t character, uint8_t colour, std::string_view font) {
  for (int row = 0; row < 8; ++row) {
    uint8_t bits = GlyphRow(font, character, row);
    if (x % 2) bits >>= 1;  // the glyph's rightmost column falls off
    const int left = x & ~1;
    for (int column = 0; column < 8; ++column) {
      if (bits & (0x80 >> column)) PutPixel(left + column, y + row, colour);
    }
  }
}

void Screen::DrawText(int x, int y, std::string_view text, uint8_t colour, std::string_view font) {
  uint16_t pen = static_cast<uint16_t>(x);
  ScanText(text, colour, [&](uint8_t character, uint8_t drawColour) {
    // On a picture wider than 256 pixels a text that runs past x 255 goes on at the left: a pen of
    // 258 draws at 2.
    DrawGlyph(pen & 0xFF, y, character, drawColour, font);
    pen = static_cast<uint16_t>(pen + AdvanceOf(font, character));
  });
}

void Screen::DrawTextCentred(int x, int y, std::string_view text, uint8_t colour, std::string_view font) {
  // The start is cut to 8 bits as well, so a text too wide for its centre wraps to the right: 2 -
  // 5 becomes 253.
  DrawText(static_cast<uint8_t>(x - TextWidth(text, font) / 2), y, text, colour, font);
}

// Writes exactly 8 digits in cells of 4 by 5 pixels, starting at x rounded down to even. Unlike
// DrawText it also paints the background, in colour 0, so a new number replaces an old one. The
// value must not be negative; above 99999999 just the last 8 digits show.
void Screen::DrawNumberPadded(int x, int y, int32_t value, uint8_t colour, std::string_view font) {
  int left = x & ~1;
  for (int32_t divisor = 10'000'000; divisor > 0; divisor /= 10, left += 4) {
    const uint8_t digit = static_cast<uint8_t>('0' + (value / divisor) % 10);
    for (int row = 0; row < 5; ++row) {
      const uint8_t bits = GlyphRow(font, digit, row);
      for (int column = 0; column < 4; ++column) {
        PutPixel(left + column, y + row, bits & (0x80 >> column) ? colour : 0);
      }
    }
  }
}

uint16_t TextWidth(std::string_view text, std::string_view font) {
  uint16_t width = 0;
  ScanText(text, 0,
           [&](uint8_t character, uint8_t) { width = static_cast<uint16_t>(width + AdvanceOf(font, character)); });
  return width;
}

}  // namespace datac
