/*
 * Turns the glyph source into the bytes of the font file, or into a list of problems with the file
 * left empty. ReadSections is handed ReadHeader and a lambda that turns art rows into bits and
 * stores each glyph in a table by character code. The passes after it look for gaps in that table,
 * fill in lower-case letters and write it out, in that order. Reading goes on after a problem, so
 * one run can report several.
 */
#include "datac/font.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace datac {
namespace {

constexpr char INK = '#';
constexpr char PAPER = '.';
constexpr int FIRST_PRINTABLE = 32;
constexpr int LAST_PRINTABLE = 126;
// One more than GLYPH_COLUMNS, so a glyph that uses all seven columns can still have a blank one
// after it.
constexpr int WIDTH_MAX = 8;

struct Glyph {
  std::array<uint8_t, GLYPH_ROWS> rows{};
  uint8_t width = 0;
  size_t line = 0;
};

std::string Name(int character) {
  return character == ' ' ? "space" : std::string("'") + static_cast<char>(character) + "'";
}

struct Header {
  int character;
  uint8_t width;
};

// Fills `problem` only when it returns nothing. The character it returns lies within 32 to 126,
// which lets CompileFont index its table of 128 without a check.
std::optional<Header> ReadHeader(const std::vector<std::string_view>& words, std::string& problem) {
  if (words.size() != 3 || words[0] != "glyph") {
    problem = "expected \"glyph CHARACTER WIDTH\"";
    return std::nullopt;
  }
  const std::string_view name = words[1];
  // A longer name, such as a UTF-8 character of two bytes, becomes -1 and fails the range check.
  // The cast keeps a byte above 127 from turning negative.
  const int character = name == "space" ? ' ' : name.size() == 1 ? static_cast<unsigned char>(name[0]) : -1;
  if (character < FIRST_PRINTABLE || character > LAST_PRINTABLE) {
    problem = "\"" + std::string(name) + "\" is no printable character";
    return std::nullopt;
  }
  const std::optional<int> width = Number(words[2], WIDTH_MAX);
  if (!width) {
    problem = "the width " + std::string(words[2]) + " is not a number from 0 to " + std::to_string(WIDTH_MAX);
    return std::nullopt;
  }
  return Header{character, static_cast<uint8_t>(*width)};
}

// The problem with a glyph's shape, if it has one.
std::optional<std::string> Misfit(int character, const Glyph& glyph) {
  // All rows are merged into one byte, so a bit set here means that some row has ink in that
  // column.
  uint8_t ink = 0;
  for (const uint8_t row : glyph.rows) ink |= row;
  // The shift leaves the columns right of the width: width 3 gives 0x1F, so bits 7 to 5 are free
  // to use. Width 0 allows no ink, and width 8 allows every bit.
  if (ink & (0xFF >> glyph.width)) {
    return Name(character) + " reaches past its width of " + std::to_string(glyph.width) + " into the next character";
  }
  if (character >= '0' && character <= '9') {
    const bool outside = (ink & (0xFF >> DIGIT_COLUMNS)) ||
                         std::any_of(glyph.rows.begin() + DIGIT_ROWS, glyph.rows.end(), [](uint8_t r) { return r; });
    if (outside) {
      return "the digit " + Name(character) + " must stay in its top " + std::to_string(DIGIT_ROWS) + " rows and " +
             std::to_string(DIGIT_COLUMNS) + " left columns, which numbers are drawn from";
    }
    if (glyph.width != DIGIT_COLUMNS) {
      return "the digit " + Name(character) + " must be " + std::to_string(DIGIT_COLUMNS) +
             " wide, as numbers are drawn";
    }
  }
  return std::nullopt;
}

}  // namespace

FontResult CompileFont(std::string_view source) {
  FontResult result;
  const auto problem = [&](size_t line, std::string what) { result.problems.push_back({line, std::move(what)}); };
  std::array<std::optional<Glyph>, GLYPHS> glyphs;

  const auto readGlyph = [&](const SourceLine& headerLine, const Header& header, std::span<const SourceLine> rows) {
    Glyph glyph{.width = header.width, .line = headerLine.number};
    bool whole = true;
    // The loop runs on after a bad row to report the others too.
    for (size_t row = 0; row < rows.size(); ++row) {
      const SourceLine& art = rows[row];
      // Equality reports the surplus once, at the ninth row. `whole` then stays false, so the
      // write to glyph.rows below is not reached with an index past its end.
      if (row == GLYPH_ROWS) {
        problem(art.number, Name(header.character) + " has more than " + std::to_string(GLYPH_ROWS) + " rows");
        whole = false;
      }
      if (art.text.size() > GLYPH_COLUMNS) {
        problem(art.number, "a row of " + std::to_string(art.text.size()) + " columns where a glyph has at most " +
                                std::to_string(GLYPH_COLUMNS));
        whole = false;
      }
      // The braces make a string of these two characters; parentheses would ask for INK copies of
      // PAPER.
      const size_t bad = art.text.find_first_not_of(std::string{INK, PAPER});
      if (bad != std::string_view::npos) {
        problem(art.number,
                std::string("'") + art.text[bad] + "' in a glyph row (" + INK + " ink, " + PAPER + " paper)");
        whole = false;
      }
      if (!whole) continue;
      for (size_t column = 0; column < art.text.size(); ++column) {
        // Column 0 is bit 7, so "#.#" becomes 0xA0; columns missing on the right stay paper.
        if (art.text[column] == INK) glyph.rows[row] |= static_cast<uint8_t>(0x80 >> column);
      }
    }
    if (!whole) return;
    std::optional<Glyph>& slot = glyphs[static_cast<size_t>(header.character)];
    if (slot) {
      problem(headerLine.number, Name(header.character) + " again (first on line " + std::to_string(slot->line) + ")");
    } else if (const std::optional<std::string> misfit = Misfit(header.character, glyph)) {
      problem(headerLine.number, *misfit);
    }
    // Stored even after a misfit, so that the character is not also reported as missing.
    slot = glyph;
  };
  ReadSections(source, "glyph", ANY_ROWS, result.problems, ReadHeader, readGlyph);
  // A lower-case letter without a glyph of its own is covered by its capital, which must be there.
  for (int character = FIRST_PRINTABLE; character <= LAST_PRINTABLE; ++character) {
    const bool lower = character >= 'a' && character <= 'z';
    if (!glyphs[static_cast<size_t>(character)] && !lower) problem(0, "no glyph for " + Name(character));
  }
  // Runs after the search for gaps, which has already reported a missing capital. The glyph is
  // copied, width included, because the file has a separate place for each code.
  for (int character = 'a'; character <= 'z'; ++character) {
    std::optional<Glyph>& glyph = glyphs[static_cast<size_t>(character)];
    if (!glyph) glyph = glyphs[static_cast<size_t>(character - 'a' + 'A')];
  }
  if (!result.problems.empty()) return result;

  // Codes without a glyph, such as 0 to 31, keep zero rows and a zero width. For 'A' (65) the rows
  // go to bytes 520 to 527 and the width to byte 1089.
  result.file.resize(FONT_FILE, '\0');
  for (size_t character = 0; character < GLYPHS; ++character) {
    if (!glyphs[character]) continue;
    for (size_t row = 0; row < GLYPH_ROWS; ++row) {
      result.file[character * GLYPH_ROWS + row] = static_cast<char>(glyphs[character]->rows[row]);
    }
    result.file[GLYPHS * GLYPH_ROWS + character] = static_cast<char>(glyphs[character]->width);
  }
  return result;
}

}  // namespace datac
