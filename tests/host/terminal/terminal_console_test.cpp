/*
 * Checks what a terminal is sent for bytes written to the console: code page 437 glyphs as UTF-8,
 * with tabs, line feeds and backspaces handled by the cursor's column. The console writes into a
 * pipe, and the test compares what comes out at its other end. The console keeps its column
 * between writes, so each table row gets a fresh one.
 */
#include "host/terminal/terminal_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "host/terminal/code_page_437.h"

namespace host {
namespace {

using namespace std::string_literals;

// A console whose terminal is a pipe that the test reads.
class PipedConsole {
 public:
  // What the terminal was sent for `bytes`.
  std::string Shown(std::string_view bytes) {
    EXPECT_EQ(console_.Write(bytes), bytes.size());
    std::string shown;
    char buffer[4096];
    // The pipe does not block, so read gives -1 once it is drained and the loop ends. The write
    // end stays open, so a blocking read would wait forever.
    for (ssize_t n; (n = read(pipe_.fds[0], buffer, sizeof buffer)) > 0;) shown.append(buffer, size_t(n));
    return shown;
  }

 private:
  struct Pipe {
    Pipe() { EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0); }
    ~Pipe() {
      close(fds[0]);
      close(fds[1]);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int fds[2]{-1, -1};
  };
  // Declared before console_, which is constructed with the pipe's write end and is destroyed
  // before it closes.
  Pipe pipe_;
  TerminalConsole console_{pipe_.fds[1]};
};

TEST(TerminalConsole, BytesShowAsThePcShowsThem) {
  struct Case {
    std::string console;
    std::string shown;
  };
  // A tab becomes spaces up to the next multiple of 8: one after 1234567, eight after 12345678.
  // Away from column 0 a line feed goes out as ESC D, which moves down and keeps the column. A
  // backspace at column 0 leaves it at 0.
  for (const Case& c : std::vector<Case>{
           {"Video card detected: VGA\r\n", "Video card detected: VGA\r\n"},
           {"\x1b]0;title\a\x1b[?1049h", "\u2190]0;title\a\u2190[?1049h"},
           {"\0\x7f\x80\xb3\xdb\xff"s, " \u2302\u00c7\u2502\u2588\u00a0"},
           {"\x01\x0e\x1a", "\u263a\u266b\u2192"},
           {"up\ndown", "up\033Ddown"},
           {"\n\r\n", "\n\r\n"},
           {"\tA\tB", "        A       B"},
           {"1234567\tA", "1234567 A"},
           {"12345678\tA", "12345678        A"},
           {"1234\r\tA", "1234\r        A"},
           {"\b\tA", "\b        A"},
           {"1234\b\b\tA", "1234\b\b      A"},
           {"\b\nA\b\n", "\b\nA\b\n"},
       }) {
    SCOPED_TRACE(testing::PrintToString(c.console));
    PipedConsole console;
    EXPECT_EQ(console.Shown(c.console), c.shown);
  }
}

TEST(TerminalConsole, TheColumnCarriesOverFromOneWriteToTheNext) {
  PipedConsole console;
  EXPECT_EQ(console.Shown("Starting Timer"), "Starting Timer");
  // 14 characters are out already, so the tab takes 2 spaces to reach column 16.
  EXPECT_EQ(console.Shown("\t-"), "  -");
  EXPECT_EQ(console.Shown("\n"), "\033D");
}

TEST(TerminalConsole, ATerminalThatTakesNothingIsToldOfIt) {
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  TerminalConsole console(full);
  EXPECT_EQ(console.Write("Thank you for playing\r\n"), 0u);
  close(full);
}

TEST(CodePage437, EveryByteHasAGlyphOfItsOwn) {
  struct Case {
    uint8_t byte;
    std::string_view glyph;
  };
  for (const Case& c : {Case{0x00, " "}, Case{0x01, "\u263a"}, Case{0x0d, "\u266a"}, Case{0x1b, "\u2190"},
                        Case{0x20, " "}, Case{0x41, "A"}, Case{0x7e, "~"}, Case{0x7f, "\u2302"}, Case{0x80, "\u00c7"},
                        Case{0x9e, "\u20a7"}, Case{0xb0, "\u2591"}, Case{0xc5, "\u253c"}, Case{0xdf, "\u2580"},
                        Case{0xe6, "\u00b5"}, Case{0xfe, "\u25a0"}, Case{0xff, "\u00a0"}}) {
    EXPECT_EQ(Utf8Glyph(c.byte), c.glyph) << int(c.byte);
  }
  // A glyph slipped out of its place would show up twice.
  std::set<std::string_view> glyphs;
  // Byte 0x00 is left out because it shows the same blank as 0x20. The counter is an int: a
  // uint8_t would wrap to 0 and never pass 0xFF.
  for (int byte = 0x01; byte <= 0xFF; ++byte) glyphs.insert(Utf8Glyph(uint8_t(byte)));
  EXPECT_EQ(glyphs.size(), 255u);
}

}  // namespace
}  // namespace host
