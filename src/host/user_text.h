#pragma once

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// The small pieces of reading what a user typed, and of quoting it back: whole numbers, words, and the text
// as it may go into a message.
namespace host {

// A whole number written out in full in `base`, without a sign; nothing for anything else.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number value{};
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The words of `text` between its blanks (spaces and tabs).
inline std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return words;
    const size_t end = std::min(text.find_first_of(" \t", at), text.size());
    words.push_back(text.substr(at, end - at));
    at = end;
  }
}

// `text` with its small letters made capitals, as DOS matches names and the game its switches: only the 26 ASCII
// letters change.
std::string Uppercase(std::string_view text);

// `text` without the `blanks` around it.
std::string_view Trimmed(std::string_view text, std::string_view blanks);

// The lines of `text`, split at its line feeds, each without the `blanks` around it; the line after the last line
// feed too, empty or not.
std::vector<std::string_view> Lines(std::string_view text, std::string_view blanks);

// `text` as the user typed it, fit to be quoted in a message: control bytes, DEL and bytes that are not UTF-8
// are escaped (\n, \e, \x7f...), so the message stays one line and sets off nothing in a terminal.
std::string Quoted(std::string_view text);

// Tells the user `message` in a line on standard error that starts with the name of the program.
void TellUser(std::string_view program, std::string_view message);

}  // namespace host
