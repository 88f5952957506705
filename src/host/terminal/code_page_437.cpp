/*
 * Maps a byte to the UTF-8 form of its glyph. The glyph string is in byte order; each of its
 * characters is encoded at compile time into a table, so a call is one lookup.
 */
#include "host/terminal/code_page_437.h"

#include <array>

namespace host {
namespace {

// Sixteen bytes to a line, from 0x00 to 0xFF. All of them lie in the Basic Multilingual Plane.
constexpr std::u16string_view kGlyphs =
    u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    u"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    u" !\"#$%&'()*+,-./"
    u"0123456789:;<=>?"
    u"@ABCDEFGHIJKLMNO"
    u"PQRSTUVWXYZ[\\]^_"
    u"`abcdefghijklmno"
    u"pqrstuvwxyz{|}~⌂"
    u"ÇüéâäàåçêëèïîìÄÅ"
    u"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    u"áíóúñÑªº¿⌐¬½¼¡«»"
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    u"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩"
    u"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
// A glyph left out or added would shift all those after it to the wrong byte.
static_assert(kGlyphs.size() == 256);

struct Encoded {
  std::array<char, 3> bytes{};
  uint8_t size = 0;
};

// Handles one UTF-16 unit, so no surrogate pairs. U+263A takes the last branch and becomes E2 98
// BA.
constexpr Encoded Utf8(char16_t code) {
  Encoded out;
  if (code < 0x80) {
    out.bytes = {char(code)};
    out.size = 1;
  } else if (code < 0x800) {
    out.bytes = {char(0xC0 | code >> 6), char(0x80 | (code & 0x3F))};
    out.size = 2;
  } else {
    out.bytes = {char(0xE0 | code >> 12), char(0x80 | (code >> 6 & 0x3F)), char(0x80 | (code & 0x3F))};
    out.size = 3;
  }
  return out;
}

constexpr std::array<Encoded, 256> kUtf8 = [] {
  std::array<Encoded, 256> table;
  for (size_t byte = 0; byte < table.size(); ++byte) table[byte] = Utf8(kGlyphs[byte]);
  return table;
}();

}  // namespace

// The view points into the static table and so stays valid; a uint8_t cannot index past its 256
// entries.
std::string_view Utf8Glyph(uint8_t byte) {
  const Encoded& glyph = kUtf8[byte];
  return {glyph.bytes.data(), glyph.size};
}

}  // namespace host
