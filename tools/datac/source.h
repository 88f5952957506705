#pragma once

#include <cstddef>
#include <optional>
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

}  // namespace datac
