/*
 * Prepares text for showing to the user and splits or trims text into views. Quoted walks its
 * input with PrintableLength, copying printable characters and escaping other bytes one at a time.
 * Trimmed and Lines copy nothing, so their results live only as long as the text passed in.
 */
#include "host/user_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace host {
namespace {

struct NamedEscape {
  uint8_t byte;
  std::string_view escape;
};
constexpr std::array kNamedEscapes{NamedEscape{'\t', "\\t"}, NamedEscape{'\n', "\\n"}, NamedEscape{'\r', "\\r"},
                                   NamedEscape{0x1B, "\\e"}};

// The length of the character at the start of `text` when it is a printable one in UTF-8, else 0.
size_t PrintableLength(std::string_view text) {
  const auto byte = [text](size_t at) { return uint8_t(text[at]); };
  const uint8_t lead = byte(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  const size_t length = lead > 0xF4 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || text.size() < length) return 0;
  // Keeps the lead's payload bits: for C3 A9 the mask is 0x1F, giving 3, and the loop makes 3 << 6
  // | 0x29 = 0xE9.
  uint32_t code = lead & (0x7Fu >> length);
  for (size_t at = 1; at < length; ++at) {
    if ((byte(at) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at) & 0x3Fu);
  }
  // Overlong forms, UTF-16 surrogates and what lies beyond Unicode are not UTF-8; below U+00A0 are the C1
  // controls, which some terminals obey as readily as their 7-bit forms.
  constexpr std::array<uint32_t, 5> kLeast{0, 0, 0xA0, 0x800, 0x10000};
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string Quoted(std::string_view text) {
  std::string quoted;
  while (!text.empty()) {
    const size_t length = PrintableLength(text);
    if (length > 0) {
      quoted += text.substr(0, length);
      text.remove_prefix(length);
      continue;
    }
    const auto byte = uint8_t(text.front());
    // Only one byte goes, so a good character right after a broken one is still found.
    text.remove_prefix(1);
    const auto named = std::find_if(kNamedEscapes.begin(), kNamedEscapes.end(),
                                    [byte](const NamedEscape& escape) { return escape.byte == byte; });
    if (named != kNamedEscapes.end()) {
      quoted += named->escape;
    } else {
      constexpr std::string_view kHex = "0123456789abcdef";
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0x0F];
    }
  }
  return quoted;
}

std::string Uppercase(std::string_view text) {
  std::string upper(text);
  // Bytes of multibyte UTF-8 characters lie outside a to z and stay as they are.
  for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  return upper;
}

std::string_view Trimmed(std::string_view text, std::string_view blanks) {
  text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
  // For text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, which fits the
  // view already emptied above.
  text.remove_suffix(text.size() - std::min(text.find_last_not_of(blanks) + 1, text.size()));
  return text;
}

std::vector<std::string_view> Lines(std::string_view text, std::string_view blanks) {
  std::vector<std::string_view> lines;
  // With <=, empty text gives one empty line, and "a\n" gives "a" and an empty one.
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.push_back(Trimmed(text.substr(at, end - at), blanks));
    at = end + 1;
  }
  return lines;
}

void TellUser(std::string_view program, std::string_view message) {
  // The precision bounds each view, which need not end in a null.
  std::fprintf(stderr, "%.*s: %.*s\n", int(program.size()), program.data(), int(message.size()), message.data());
}

}  // namespace host
