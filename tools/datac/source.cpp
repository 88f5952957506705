/*
 * Splits a source text into numbered lines, words and numbers for the compilers. Lines and words
 * are views into the caller's text, which must outlive them.
 */
#include "datac/source.h"

#include <charconv>

namespace datac {

std::vector<SourceLine> MeaningfulLines(std::string_view source) {
  std::vector<SourceLine> lines;
  size_t number = 0;
  while (!source.empty()) {
    const size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    source.remove_prefix(end == std::string_view::npos ? source.size() : end + 1);
    // Skipped lines count too, so that problems name the line an editor shows.
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos || line.starts_with(';')) continue;
    lines.push_back({number, line});
  }
  return lines;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t start = line.find_first_not_of(" \t");
  while (start != std::string_view::npos) {
    const size_t end = line.find_first_of(" \t", start);
    words.push_back(line.substr(start, end - start));
    start = line.find_first_not_of(" \t", end == std::string_view::npos ? line.size() : end);
  }
  return words;
}

std::optional<int> Number(std::string_view word, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars stops at the first character that does not fit and accepts a minus sign, so "12a"
  // and "-3" have to be turned down here.
  if (error != std::errc{} || end != word.data() + word.size() || value < 0 || value > max) return std::nullopt;
  return value;
}

}  // namespace datac
