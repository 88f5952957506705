/*
 * Copies a text source into the game's file with DOS line ends and checks that its named sections
 * can be found. One pass over the lines tracks which section is open and which have been seen;
 * sections left open or never seen are reported at the end. The file is filled even when there are
 * problems, so a non-empty file is no sign of success.
 */
#include "datac/texts.h"

#include <array>
#include <string>

namespace datac {
namespace {

constexpr size_t kLineMax = 80;  // the viewer cuts longer lines
constexpr std::array<std::string_view, 3> kSections{"help", "disclaimer", "memory"};

// A line feed ends a line and does not start another, so "a\n" is one line and "a\n\n" is two, the
// second empty.
std::vector<std::string_view> Lines(std::string_view source) {
  std::vector<std::string_view> lines;
  while (!source.empty()) {
    const size_t end = source.find('\n');
    lines.push_back(source.substr(0, end));
    if (end == std::string_view::npos) break;
    source.remove_prefix(end + 1);
  }
  return lines;
}

// The match is exact: a trailing blank or different case makes the line ordinary text.
bool IsHeader(std::string_view line, std::string_view section) {
  return line.size() == section.size() + 1 && line[0] == '@' && line.substr(1) == section;
}

}  // namespace

TextsResult CompileTexts(std::string_view source) {
  TextsResult result;
  const auto problem = [&](size_t line, const std::string& what) {
    result.problems.push_back("line " + std::to_string(line) + ": " + what);
  };
  const std::vector<std::string_view> lines = Lines(source);
  std::array<bool, kSections.size()> found{};
  std::string_view open;  // the section being read
  size_t openedAt = 0;

  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const size_t number = i + 1;
    if (line.find_first_of("\r\x1a") != std::string_view::npos) problem(number, "a CR or Ctrl-Z inside a line");
    if (line.size() > kLineMax) problem(number, "longer than " + std::to_string(kLineMax) + " characters");
    // Every line is copied, headers, @end and text between sections included.
    result.file.append(line).append("\r\n");

    if (open.empty()) {
      for (size_t s = 0; s < kSections.size(); ++s) {
        if (IsHeader(line, kSections[s])) {
          if (found[s]) problem(number, "a second section " + std::string(kSections[s]) + " is never shown");
          found[s] = true;
          open = kSections[s];
          // Kept for the message about a missing @end, which is noticed only after the last line.
          openedAt = number;
        }
      }
    } else if (line == "@end") {
      open = {};
    } else {
      // The viewer takes the first line that reads like the header, so this text line would hide the real one.
      for (size_t s = 0; s < kSections.size(); ++s) {
        // Once the real header has been seen, the same words inside a later section do no harm:
        // "@help" within memory is fine if help came first.
        if (!found[s] && IsHeader(line, kSections[s])) {
          problem(number, "@" + std::string(kSections[s]) + " inside section " + std::string(open) +
                              " is taken for the header of section " + std::string(kSections[s]));
        }
      }
    }
  }
  if (!open.empty()) problem(openedAt, "section " + std::string(open) + " has no @end");
  for (size_t s = 0; s < kSections.size(); ++s) {
    if (!found[s]) result.problems.push_back("no section " + std::string(kSections[s]));
  }
  return result;
}

}  // namespace datac
