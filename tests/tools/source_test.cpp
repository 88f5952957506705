/*
 * Tests how a source text is split into sections, using a made-up format with the keyword "sec".
 * ReadAll hands ReadSections two callbacks, one that judges a header and one that takes a finished
 * section, and boils the outcome down to a short string and a list of problems. Each case compares
 * both in full, so an extra section or report fails too.
 */
#include "datac/source.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/datac_printers.h"

namespace test {
namespace {

using datac::Problem;
using Problems = std::vector<Problem>;

// A section heads with "sec NAME"; what was read shows as "NAME:" and the line numbers of its rows.
struct Read {
  std::string sections;
  Problems problems;
};

Read ReadAll(std::string_view source, size_t rowsMax) {
  Read read;
  // Gives the section's name, or fills in the problem and returns nothing. It knows no line
  // number; ReadSections has to supply that, as the expected problems show.
  const auto readHeader = [](const std::vector<std::string_view>& words, std::string& problem) {
    if (words.size() == 2 && words[0] == "sec") return std::optional<std::string_view>(words[1]);
    problem = "expected \"sec NAME\"";
    return std::optional<std::string_view>();
  };
  const auto readSection = [&](const datac::SourceLine& headerLine, std::string_view name,
                               std::span<const datac::SourceLine> rows) {
    EXPECT_EQ(headerLine.text, "sec " + std::string(name));
    read.sections += (read.sections.empty() ? "" : " ") + std::string(name) + ":";
    for (const datac::SourceLine& row : rows) read.sections += " " + std::to_string(row.number);
  };
  datac::ReadSections(source, "sec", rowsMax, read.problems, readHeader, readSection);
  return read;
}

TEST(ReadSections, SplitsAtHeadersAndPassesOverTheRowsOfABadOne) {
  const auto at = [](size_t line) { return Problem{line, "expected \"sec NAME\""}; };
  struct Case {
    const char* what;
    const char* source;
    size_t rowsMax;
    const char* sections;
    Problems problems;
  };
  const Case CASES[] = {
      {"rows up to the next header, by their lines in the source",
       "; two\nsec a\n1\n\n2\nsec b\n3\n",
       datac::ANY_ROWS,
       "a: 3 5 b: 7",
       {}},
      {"a section with no rows, then one at the end short of its height", "sec a\nsec b\n1\n", 2, "a: b: 3", {}},
      {"past its height the next line is a header, and a bad one",
       "sec a\n1\n2\n3\n4\nsec b\n5\n",
       2,
       "a: 2 3 b: 7",
       {at(4)}},
      {"the rows of a bad header are passed over, however many", "sec\n1\n2\n3\nsec b\n4\n", 1, "b: 6", {at(1)}},
      {"the first line is a header whatever it says", "1\n2\nsec a\n3\n", datac::ANY_ROWS, "a: 4", {at(1)}},
      {"a line that starts with the keyword ends the rows",
       "sec a\n1\nsector 7\n2\n",
       datac::ANY_ROWS,
       "a: 2",
       {at(3)}},
      {"nothing", "; nothing here\n\n", datac::ANY_ROWS, "", {}},
  };
  for (const Case& c : CASES) {
    const Read read = ReadAll(c.source, c.rowsMax);
    EXPECT_EQ(read.sections, c.sections) << c.what;
    EXPECT_EQ(read.problems, c.problems) << c.what;
  }
}

}  // namespace
}  // namespace test
