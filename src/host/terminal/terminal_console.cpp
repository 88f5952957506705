#include "host/terminal/terminal_console.h"

#include <algorithm>

#include "host/terminal/code_page_437.h"
#include "host/terminal/write_all.h"

namespace host {
namespace {

constexpr size_t kTabWidth = 8;
// IND (ESC D): a line down, scrolling at the bottom, in the same column. A line feed would also go back to the first
// column where the terminal turns LF into CR LF, as it does by default.
constexpr std::string_view kIndex = "\033D";

}  // namespace

size_t TerminalConsole::Write(std::string_view bytes) {
  shown_.clear();
  ends_.clear();
  for (const char byte : bytes) {
    Show(uint8_t(byte), shown_);
    ends_.push_back(shown_.size());
  }
  const size_t written = WriteAll(output_, shown_);
  return size_t(std::upper_bound(ends_.begin(), ends_.end(), written) - ends_.begin());
}

void TerminalConsole::Show(uint8_t byte, std::string& out) {
  switch (byte) {
    case '\a':
      out += '\a';
      return;
    case '\b':
      out += '\b';
      if (column_ > 0) --column_;
      return;
    case '\t':
      do {
        out += ' ';
        ++column_;
      } while (column_ % kTabWidth != 0);
      return;
    case '\n':
      // At the start of a line the two are the same, and a plain line feed keeps CR LF as it is.
      out += column_ == 0 ? std::string_view("\n") : kIndex;
      return;
    case '\r':
      out += '\r';
      column_ = 0;
      return;
    default:
      out += Utf8Glyph(byte);
      ++column_;
  }
}

}  // namespace host
