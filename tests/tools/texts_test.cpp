/*
 * Checks the compiler that turns the text source into the file the viewer reads: every line comes
 * out ended by CR LF, and whatever would not show as written comes back as a list of messages. The
 * table test compares the whole list, so a missing, extra or reordered message fails as well. The
 * last test takes the shipped source through the compiler, writes the result to the machine's
 * directory and lets the viewer show it, which holds both sides to one format.
 */
#include "datac/texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/text_viewer.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

using Problems = std::vector<std::string>;

// The three sections the game asks for, each with one line.
const std::string SECTIONS = "@help\nh\n@end\n@disclaimer\nd\n@end\n@memory\nm\n@end\n";

TEST(CompileTexts, MakesCrLfLinesOfTheSource) {
  // Lines outside the sections are kept, the blank one included, and the file is not reduced to
  // what the viewer asks for.
  const datac::TextsResult result = datac::CompileTexts("comment\n\n" + SECTIONS);
  EXPECT_EQ(result.problems, Problems{});
  EXPECT_EQ(result.file,
            "comment\r\n\r\n@help\r\nh\r\n@end\r\n@disclaimer\r\nd\r\n@end\r\n@memory\r\nm\r\n@end\r\n");
  // A last line without its LF gets a line end all the same.
  EXPECT_EQ(datac::CompileTexts("@help\nh\n@end").file, "@help\r\nh\r\n@end\r\n");
}

TEST(CompileTexts, ReportsWhatWouldNotShowAsWritten) {
  struct Case {
    const char* what;
    std::string source;
    Problems problems;
  };
  const std::string line80(80, 'x');
  const Case CASES[] = {
      {"all three sections, lines of 80", "@help\n" + line80 + "\n@end\n@disclaimer\n@end\n@memory\n@end\n", {}},
      {"a missing section", "@help\nh\n@end\n@disclaimer\nd\n@end\n", {"no section memory"}},
      {"nothing at all", "", {"no section help", "no section disclaimer", "no section memory"}},
      {"a header with a capital", "@Help\nh\n@end\n@disclaimer\nd\n@end\n@memory\nm\n@end\n", {"no section help"}},
      {"a header with a trailing blank", "@help \nh\n@end\n@disclaimer\nd\n@end\n@memory\nm\n@end\n",
       {"no section help"}},
      {"a section without @end", "@disclaimer\nd\n@end\n@memory\nm\n@end\n@help\nh\n",
       {"line 7: section help has no @end"}},
      {"a line of 81", "@help\n" + std::string(81, 'x') + "\n@end\n@disclaimer\n@end\n@memory\n@end\n",
       {"line 2: longer than 80 characters"}},
      {"a long line outside the sections", std::string(100, '-') + "\n" + SECTIONS,
       {"line 1: longer than 80 characters"}},
      {"a CR inside a line", "@help\nh\rx\n@end\n@disclaimer\n@end\n@memory\n@end\n",
       {"line 2: a CR or Ctrl-Z inside a line"}},
      {"a Ctrl-Z", SECTIONS + "\x1A\n", {"line 10: a CR or Ctrl-Z inside a line"}},
      {"a section twice", SECTIONS + "@memory\nagain\n@end\n", {"line 10: a second section memory is never shown"}},
      // The viewer looks for the first line that equals the header, inside a section or not.
      {"a header inside another section",
       "@help\nh\n@memory\n@end\n@disclaimer\nd\n@end\n@memory\nm\n@end\n",
       {"line 3: @memory inside section help is taken for the header of section memory"}},
  };
  for (const Case& c : CASES) {
    EXPECT_EQ(datac::CompileTexts(c.source).problems, c.problems) << c.what;
  }
}

// A file that cannot be opened gives an empty string and no error, so the caller has to check for
// that.
std::string ReadAsset(const char* name) {
  std::ifstream in(std::filesystem::path(ZUBA_ASSETS) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GameTextsTest : public MachineTest {};

// The texts the game ships compile cleanly, and the viewer shows every section, the help with a pause.
TEST_F(GameTextsTest, CompileWithoutProblemsAndShowInTheViewer) {
  const std::string source = ReadAsset("texts.txt");
  ASSERT_FALSE(source.empty());
  const datac::TextsResult result = datac::CompileTexts(source);
  EXPECT_EQ(result.problems, Problems{});
  // With the line ends on both sides the search finds only a whole line, and not the word inside a
  // sentence.
  const size_t help = result.file.find("\r\n@help\r\n");
  ASSERT_NE(help, std::string::npos);
  const size_t pause = result.file.find("\r\n****\r\n", help);
  ASSERT_NE(pause, std::string::npos);
  EXPECT_LT(pause, result.file.find("\r\n@end\r\n", help)) << "the help pauses before its end";

  dir.Write("TEXTS.TDT", result.file);
  Boot();
  // Enter comes late on purpose: if the viewer did not wait at the pause, the clock would not have
  // reached 1'000'000 by the check below.
  PressAt(1000, 0x1C0D);
  EXPECT_EQ(Run([] { ShowText("help"); }), 0);
  EXPECT_NE(console.find("Press any key to continue"), std::string::npos);
  EXPECT_GE(machine().clock().Now(), 1'000'000u);
  for (const char* name : {"disclaimer", "memory"}) {
    // Without this the output of the section before would satisfy the length check, which wants
    // more than a bare CR LF.
    console.clear();
    EXPECT_EQ(Run([&] { ShowText(name); }), 0);
    EXPECT_GT(console.size(), 2u) << name;
  }
}

}  // namespace
}  // namespace test
