/*
 * Gives the font compiler sources built in memory and checks either the bytes of the finished file
 * or the exact list of problems. Font supplies a valid set of glyphs, and a case leaves one
 * character out of it and appends its own version, so that a single glyph decides the outcome.
 * Problems are compared with their line numbers, which is why the layout of two lines a glyph
 * matters.
 */
#include "datac/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/datac_printers.h"

namespace test {
namespace {

using datac::Problem;
using Problems = std::vector<Problem>;

// A space is spelled out because the parts of the line are separated by spaces: Header('A', 4)
// gives "glyph A 4".
std::string Header(char c, int width) {
  return "glyph " + (c == ' ' ? std::string("space") : std::string(1, c)) + " " + std::to_string(width) + "\n";
}

// A glyph of one dot for every printable character but the lower-case letters and `left_out`, two lines each.
std::string Font(char leftOut = 0) {
  std::string source;
  for (char c = ' '; c <= '~'; ++c) {
    if ((c >= 'a' && c <= 'z') || c == leftOut) continue;
    // Digits must be 4 wide or the compiler reports them; the others need just room for their dot.
    source += Header(c, c >= '0' && c <= '9' ? 4 : 2) + "#\n";
  }
  return source;
}
// There are 95 printable characters, less 26 lower-case letters, at two lines each: 138.
constexpr int FONT_LINES = 2 * (95 - 26);

TEST(CompileFont, MakesGlyphRowsAndWidthsAndDrawsLowerCaseAsCapitals) {
  const datac::FontResult result = datac::CompileFont(Font('A') + "; A\nglyph A 4\n.#.\n#.#\n###\n#.#\n#.#\n\n");
  ASSERT_EQ(result.problems, Problems{});
  ASSERT_EQ(result.file.size(), 1152u);
  // The leftmost column is the top bit: .#. is 40h, #.# is A0h and ### is E0h. The length is given
  // because the rows below the drawing are zero bytes.
  const std::string a("\x40\xA0\xE0\xA0\xA0\x00\x00\x00", 8);
  EXPECT_EQ(result.file.substr(8 * 'A', 8), a);
  EXPECT_EQ(result.file.substr(8 * 'a', 8), a);
  // The widths follow the 128 glyphs of eight rows, so they start at 1024.
  EXPECT_EQ(result.file[1024 + 'A'], 4);
  EXPECT_EQ(result.file[1024 + 'a'], 4);
  EXPECT_EQ(result.file[1024 + '0'], 4);
  EXPECT_EQ(result.file.substr(8 * '\n', 8), std::string(8, '\0')) << "control characters are blank";
  EXPECT_EQ(result.file[1024 + '\n'], 0);
  EXPECT_EQ(result.file[1024 + 127], 0);
  // A lower-case letter of its own stays its own.
  const datac::FontResult own = datac::CompileFont(Font() + "glyph q 3\n##\n");
  ASSERT_EQ(own.problems, Problems{});
  EXPECT_EQ(own.file.substr(8 * 'q', 2), std::string("\xC0\x00", 2));
  EXPECT_EQ(own.file[1024 + 'q'], 3);
}

TEST(CompileFont, ReportsGlyphsThatWouldNotDrawTheTexts) {
  struct Case {
    const char* what;
    std::string source;
    Problems problems;
  };
  const size_t next = FONT_LINES + 1;   // the first line after the full font
  const size_t brace = FONT_LINES - 1;  // the first line after the font without '{'
  const std::string noBrace = Font('{');
  const Case CASES[] = {
      {"a character missing", Font('~'), {{0, "no glyph for '~'"}}},
      {"a capital missing", Font('Q'), {{0, "no glyph for 'Q'"}}},
      {"the eighth column",
       noBrace + "glyph { 8\n.......#\n",
       {{brace + 1, "a row of 8 columns where a glyph has at most 7"}, {0, "no glyph for '{'"}}},
      {"nine rows",
       noBrace + "glyph { 2\n#\n#\n#\n#\n#\n#\n#\n#\n#\n",
       {{brace + 9, "'{' has more than 8 rows"}, {0, "no glyph for '{'"}}},
      {"ink past the width",
       noBrace + "glyph { 3\n####\n",
       {{brace, "'{' reaches past its width of 3 into the next character"}}},
      {"a tall digit",
       Font('7') + "glyph 7 4\n###\n..#\n..#\n.#.\n.#.\n.#.\n",
       {{next - 2, "the digit '7' must stay in its top 5 rows and 4 left columns, which numbers are drawn from"}}},
      {"a narrow digit",
       Font('1') + "glyph 1 3\n##\n.#\n.#\n",
       {{next - 2, "the digit '1' must be 4 wide, as numbers are drawn"}}},
      {"a character twice", Font() + "glyph ! 2\n#\n", {{next, "'!' again (first on line 3)"}}},
      {"a row of something else",
       noBrace + "glyph { 2\n#x\n",
       {{brace + 1, "'x' in a glyph row (# ink, . paper)"}, {0, "no glyph for '{'"}}},
      {"no such character", Font() + "glyph tab 2\n#\n", {{next, "\"tab\" is no printable character"}}},
      {"a width past 8", Font() + "glyph { 9\n#\n", {{next, "the width 9 is not a number from 0 to 8"}}},
      {"no header", "#\n" + Font(), {{1, "expected \"glyph CHARACTER WIDTH\""}}},
  };
  for (const Case& c : CASES) {
    EXPECT_EQ(datac::CompileFont(c.source).problems, c.problems) << c.what;
  }
}

}  // namespace
}  // namespace test
