#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The program's console on a terminal, shown as the PC's screen shows it: no byte is ever one of the
// terminal's own controls. A byte shows its glyph of code page 437, except for those that the BIOS teletype
// acts on: CR goes back to the start of the line, LF a line down in the same column (scrolling at the bottom),
// BS a column back but not past the first (erasing nothing), BEL rings. TAB writes blanks up to the next
// column that is a multiple of 8, as the DOS console does.
class TerminalConsole {
 public:
  explicit TerminalConsole(int output) : output_(output) {}

  // Shows `bytes` and answers how many of them went to the terminal (fewer when it took not all).
  size_t Write(std::string_view bytes);

 private:
  void Show(uint8_t byte, std::string& out);

  int output_;
  size_t column_ = 0;  // counted as DOS counts it, from the start of the run
  std::string shown_;
  std::vector<size_t> ends_;  // where in `shown_` each byte's part ends
};

}  // namespace host
