// zuba-datac KIND SOURCE OUTPUT: compiles one data file of the game from its source in assets/.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "datac/texts.h"

namespace {

int Usage() {
  std::fputs("usage: zuba-datac texts SOURCE OUTPUT\n", stderr);
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string_view kind = argv[1];
  const char* sourcePath = argv[2];
  const char* outputPath = argv[3];
  if (kind != "texts") return Usage();

  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zuba-datac: cannot read %s\n", sourcePath);
    return 1;
  }
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  const datac::TextsResult result = datac::CompileTexts(source);
  for (const std::string& problem : result.problems) std::fprintf(stderr, "%s: %s\n", sourcePath, problem.c_str());
  if (!result.problems.empty()) return 1;

  std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
  out << result.file;
  if (!out.flush()) {
    std::fprintf(stderr, "zuba-datac: cannot write %s\n", outputPath);
    return 1;
  }
  return 0;
}
