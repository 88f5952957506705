/*
 * Prints one named section of the text file, found by reading line by line from the top.
 */
#include "shell/text_viewer.h"

#include <string>

#include "pc/file.h"
#include "pc/runtime.h"
#include "services/keyboard.h"
#include "services/switches.h"

namespace {

constexpr size_t SECTION_NAME_MAX = 20;
constexpr std::string_view PAUSE_MARK = "****";
constexpr std::string_view SECTION_END = "@end";
constexpr std::string_view PAUSE_PROMPT = "Press any key to continue";

void Pause() {
  pc::Write(PAUSE_PROMPT);
  WaitKey();
  std::string wipe;
  // Backspace, blank, backspace wipes one character, so the next line starts where the prompt
  // stood.
  for (size_t i = 0; i < PAUSE_PROMPT.size(); ++i) wipe += "\b \b";
  pc::Write(wipe);
}

}  // namespace

void ShowText(std::string_view name) {
  pc::TextFile file = pc::TextFile::Open("TEXTS.TDT");
  // The cut comes after '@' is added, so at most 19 characters of the name count.
  const std::string key = ("@" + LowerCase(name.substr(0, SECTION_NAME_MAX))).substr(0, SECTION_NAME_MAX);

  bool found = false;
  while (!found && !file.Eof()) found = file.ReadLine(TEXT_LINE_MAX) == key;
  if (file.Eof()) {
    file.Close();
    return;
  }

  for (;;) {
    const std::string line = file.ReadLine(TEXT_LINE_MAX);
    if (line == PAUSE_MARK) {
      Pause();
    } else if (line != SECTION_END) {
      pc::WriteLn(line);
    }
    // The end of the file also closes a section that has no end line.
    if (line == SECTION_END || file.Eof()) break;
  }
  file.Close();
}
