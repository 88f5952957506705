#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace datac {

struct TextsResult {
  std::string file;                  // TEXTS.TDT: the source's lines with CR LF line ends
  std::vector<std::string> problems;  // "line N: ..." for what would not show as written; empty when all is well
};

// Checks the text sections that the game asks for and that every line will be shown whole, then makes the DOS
// text file. The source has LF line ends.
TextsResult CompileTexts(std::string_view source);

}  // namespace datac
