#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the data sources in assets/ share: lines with their numbers, words, and the problems a compiler reports.

namespace datac {

// Something in a source that would not give the game what it needs.
struct Problem {
  size_t line = 0;  // in the source, from 1; 0 for the source as a whole
  std::string what;
  bool operator==(const Problem&) const = default;
};

struct SourceLine {
  size_t number;
  std::string_view text;
};

// The lines that say something: blank lines and comments (lines that start with ';') are left out, and so is a CR
// before the LF of a source saved with DOS line ends.
std::vector<SourceLine> MeaningfulLines(std::string_view source);

// The words of a line, split at blanks.
std::vector<std::string_view> Words(std::string_view line);

// A decimal number from 0 to `max`, or nothing when the word is anything else.
std::optional<int> Number(std::string_view word, int max);

// As `rowsMax` below: a section's rows end only at the next header.
inline constexpr size_t ANY_ROWS = std::numeric_limits<size_t>::max();

// Reads a source made of sections, each a header line and the rows below it. The first meaningful line is a
// header whatever it says. `readHeader(words, problem)` reads a header from the words of its line, or puts what
// is wrong with it into `problem`; the rows of a header that does not read are passed over, up to the next line
// that starts with `keyword`. `readSection(headerLine, header, rows)` gets the rows of a header that does read:
// those up to the next line that starts with `keyword`, but no more than `rowsMax`, and the line after that many
// is the next header.
template <typename ReadHeader, typename ReadSection>
void ReadSections(std::string_view source, std::string_view keyword, size_t rowsMax, std::vector<Problem>& problems,
                  ReadHeader readHeader, ReadSection readSection) {
  const std::vector<SourceLine> lines = MeaningfulLines(source);
  for (size_t i = 0; i < lines.size();) {
    const SourceLine& headerLine = lines[i++];
    size_t end = i;
    while (end < lines.size() && !lines[end].text.starts_with(keyword)) ++end;
    std::string problem;
    const auto header = readHeader(Words(headerLine.text), problem);
    if (!header) {
      problems.push_back({headerLine.number, std::move(problem)});
      i = end;
      continue;
    }
    const size_t rows = std::min(end - i, rowsMax);
    readSection(headerLine, *header, std::span(lines).subspan(i, rows));
    i += rows;
  }
}

}  // namespace datac
