/*
 * Checks how ShowText picks a section out of TEXTS.TDT and prints it, mostly by comparing the
 * whole console text after a run. A test usually writes the file into the machine's directory,
 * runs ShowText as a program body and then looks at the exit code and the console. Pauses are
 * answered by keys that arrive at set times on the machine's clock, so both the screen before a
 * key and the time the run ends can be checked. The last test builds a machine of its own, with a
 * console that refuses bytes.
 */
#include "shell/text_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <regex>
#include <string>
#include <string_view>

#include "pc/runtime.h"
#include "services/keyboard.h"
#include "support/machine_fixture.h"
#include "support/scratch_dir.h"

namespace test {
namespace {

// A key is a word with the scan code in its high byte and the character in its low byte: 1Ch and
// 0Dh, the carriage return.
constexpr uint16_t ENTER = 0x1C0D;
constexpr uint16_t SPACE = 0x3920;

// Wipe() counts on the 25 characters of this text, so a new wording needs a new loop count there.
const std::string PROMPT = "Press any key to continue";

// What takes the prompt off the screen again: backspace, space, backspace for each of its 25 characters.
std::string Wipe() {
  std::string wipe;
  for (int i = 0; i < 25; ++i) wipe += "\b \b";
  return wipe;
}

// A DOS text file of `lines`, each ended with CR LF.
std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string file;
  for (const std::string_view line : lines) file.append(line).append("\r\n");
  return file;
}

class TextViewerTest : public MachineTest {
 protected:
  // The clock counts microseconds while PressAt takes milliseconds: a key set with PressAt(200,
  // ...) is checked against 200'000.
  uint64_t Now() { return machine().clock().Now(); }
};

TEST_F(TextViewerTest, SectionRules) {
  struct Case {
    const char* what;
    std::string file;
    std::string name;
    std::string shown;
  };
  // One character over the 80 that a line may show, far over it, and exactly at it: only the last
  // comes through whole.
  const std::string x81(81, 'x');
  const std::string y200(200, 'y');
  const std::string z80(80, 'z');
  // A header has to equal the whole line, so in the LF-only file, where no CR splits the text,
  // nothing matches "@help". In the name cut to 20 characters the at sign counts, which leaves 19
  // letters: the header looked for is "@abcdefghijklmnopqrs", and the 26-letter header before it
  // does not match.
  const Case CASES[] = {
      {"the lines between header and @end, empty and @ lines included",
       CrLf({"a comment", "@help", "first", "", "@other", "  indented", "@end", "after"}), "help",
       "first\r\n\r\n@other\r\n  indented\r\n"},
      {"a name is looked up in lower case", CrLf({"@help", "text", "@end"}), "HeLp", "text\r\n"},
      {"a header with a capital is not found", CrLf({"@Help", "text", "@end"}), "help", ""},
      {"a header with a trailing blank is not found", CrLf({"@help ", "text", "@end"}), "help", ""},
      {"a missing section shows nothing", CrLf({"@help", "text", "@end"}), "memory", ""},
      {"an empty file shows nothing", "", "help", ""},
      {"only the first of two sections with one name", CrLf({"@help", "one", "@end", "@help", "two", "@end"}),
       "help", "one\r\n"},
      {"an empty section", CrLf({"@help", "@end", "after"}), "help", ""},
      {"a header inside another section still counts as a header",
       CrLf({"@memory", "low", "@help", "text", "@end"}), "help", "text\r\n"},
      {"only an exact @end ends a section", CrLf({"@help", "@end ", "@END", "@ending", "@end", "after"}), "help",
       "@end \r\n@END\r\n@ending\r\n"},
      {"only an exact **** pauses", CrLf({"@help", "*****", "**** ", "***", " ****", "@end"}), "help",
       "*****\r\n**** \r\n***\r\n ****\r\n"},
      {"a section without @end runs to the end of the file", CrLf({"@help", "one", "two"}), "help",
       "one\r\ntwo\r\n"},
      {"the last line needs no line end", "@help\r\none\r\ntwo", "help", "one\r\ntwo\r\n"},
      {"a header as the last line shows nothing", "text\r\n@help\r\n", "help", ""},
      {"a header as the last line without a line end", "text\r\n@help", "help", ""},
      {"Ctrl-Z ends the file", "@help\r\nshown\r\n\x1Ahidden\r\n@end\r\n", "help", "shown\r\n"},
      {"a CR alone ends a line", "@help\rone\r\r\ntwo\r@end\r", "help", "one\r\n\r\ntwo\r\n"},
      {"an LF after anything but a CR is part of the line", "@help\r\na\nb\r\n\n\r\n@end\r\n", "help",
       "a\nb\r\n\n\r\n"},
      {"an LF-only file is one long line", "@help\none\n@end\n", "help", ""},
      {"lines are cut to 80 characters", CrLf({"@help", x81, y200, z80, "@end"}), "help",
       CrLf({x81.substr(0, 80), y200.substr(0, 80), z80})},
      {"a long name is cut to 20 characters with the at sign",
       CrLf({"@abcdefghijklmnopqrstuvwxyz", "whole", "@end", "@abcdefghijklmnopqrs", "cut", "@end"}),
       "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "cut\r\n"},
  };
  Boot();
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    // One machine serves all the cases, so the file is replaced and the console emptied before
    // each run.
    dir.Write("TEXTS.TDT", c.file);
    console.clear();
    EXPECT_EQ(Run([&] { ShowText(c.name); }), 0);
    EXPECT_EQ(console, c.shown);
  }
}

TEST_F(TextViewerTest, PauseMarkWaitsForAKeyBehindAPromptThatItWipesAfterwards) {
  dir.Write("TEXTS.TDT", CrLf({"@help", "first", "****", "second", "@end"}));
  Boot();
  ASSERT_TRUE(machine().keyboard().Push(ENTER));  // typed before the text: the pause does not take it
  std::string shownAtKey;
  machine().At(500'000, [&] {
    // The console is copied before the key goes in, so the copy holds what stood there while the
    // pause was still waiting.
    shownAtKey = console;
    machine().keyboard().Push(SPACE);
  });
  EXPECT_EQ(Run([] { ShowText("help"); }), 0);
  EXPECT_EQ(shownAtKey, "first\r\n" + PROMPT);
  EXPECT_EQ(console, "first\r\n" + PROMPT + Wipe() + "second\r\n");
  EXPECT_GE(Now(), 500'000u);
  // The upper bound shows that the pause ends within 10 milliseconds of the key.
  EXPECT_LT(Now(), 510'000u);
}

TEST_F(TextViewerTest, EachPauseWaitsForAKeyOfItsOwn) {
  dir.Write("TEXTS.TDT", CrLf({"@help", "one", "****", "two", "****", "three", "@end"}));
  Boot();
  // A double press at the first pause: the second key is dropped by the second pause, which waits for its own.
  PressAt(300, SPACE);
  PressAt(300, SPACE);
  PressAt(700, ENTER);
  EXPECT_EQ(Run([] { ShowText("help"); }), 0);
  EXPECT_EQ(console, "one\r\n" + PROMPT + Wipe() + "two\r\n" + PROMPT + Wipe() + "three\r\n");
  // Had the second key of the double press answered the second pause, the run would have ended
  // well before this.
  EXPECT_GE(Now(), 700'000u);
}

TEST_F(TextViewerTest, PauseMarkLastInTheSectionLeavesTheCursorOnTheWipedLine) {
  dir.Write("TEXTS.TDT", CrLf({"@disclaimer", "text", "****", "@end", "after"}));
  Boot();
  PressAt(200, ENTER);
  EXPECT_EQ(Run([] { ShowText("disclaimer"); }), 0);
  // No CR LF follows the wiping, and "after" stays unseen because @end closes the section.
  EXPECT_EQ(console, "text\r\n" + PROMPT + Wipe());
  EXPECT_GE(Now(), 200'000u);
}

TEST_F(TextViewerTest, MissingSectionLeavesTheFileFree) {
  dir.Write("TEXTS.TDT", CrLf({"@help", "text", "@end"}));
  // More look-ups than DOS has file handles: each one closes the file again.
  EXPECT_EQ(Run([] {
              for (int i = 0; i < 30; ++i) ShowText("memory");
              ShowText("help");
            }),
            0);
  // The 30 failed look-ups print nothing, and the help text shows that the file could still be
  // opened after them.
  EXPECT_EQ(console, "text\r\n");
}

TEST_F(TextViewerTest, TextsFileThatCannotBeOpenedIsARunTimeError) {
  struct Case {
    const char* what;
    bool directory;
    int code;
  };
  // The order matters: the directory made for the second case stays in place, so the missing file
  // has to be tried first. Code 2 is file not found, 5 is access denied.
  constexpr Case CASES[] = {{"missing", false, 2}, {"a directory", true, 5}};
  Boot();
  for (const Case& c : CASES) {
    SCOPED_TRACE(c.what);
    if (c.directory) std::filesystem::create_directory(dir.Path() / "TEXTS.TDT");
    console.clear();
    const int code = Run([] {
      ShowText("help");
      // The expression below has to match the whole console, so the test fails if ShowText comes
      // back and this gets printed.
      pc::WriteLn("not reached");
    });
    EXPECT_EQ(code, c.code);
    EXPECT_TRUE(std::regex_match(console, std::regex("Runtime error " + std::to_string(c.code) +
                                                     " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
        << console;
  }
}

TEST(TextViewer, FailedConsoleWriteIsARunTimeError) {
  const ScratchDir dir;
  dir.Write("TEXTS.TDT", CrLf({"@help", "first", "second", "third", "@end"}));
  std::string shown;
  pc::MachineOptions options;
  options.directory = dir.Path();
  // A console that takes only part of the second line, like standard output redirected to a full disk.
  options.console = [&shown](std::string_view text) -> size_t {
    // The count returned says how much was taken: 3 bytes of "second" make a short write that
    // leaves "sec". Other text, the error report included, passes in full.
    const size_t taken = text.starts_with("second") ? 3 : text.size();
    shown += text.substr(0, taken);
    return taken;
  };
  const pc::Machine machine(options);
  EXPECT_EQ(pc::RunProgram([] { ShowText("help"); }), 101);
  // The report follows "sec" on the same line, and "third" must not appear at all.
  EXPECT_TRUE(std::regex_match(shown, std::regex("first\r\nsecRuntime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n")))
      << shown;
}

}  // namespace
}  // namespace test
