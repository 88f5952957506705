// zuba-datac compiles the game's data files from their sources in assets/:
//   zuba-datac texts SOURCE OUTPUT
//   zuba-datac tiles SOURCE OUTPUT
//   zuba-datac maze SOURCE TILES_SOURCE OUTPUT     (the tiles tell which code shows which wall)
//   zuba-datac sprites SOURCE OUTPUT
//   zuba-datac font SOURCE OUTPUT

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datac/font.h"
#include "datac/maze.h"
#include "datac/source.h"
#include "datac/sprites.h"
#include "datac/texts.h"
#include "datac/tiles.h"

namespace {

int Usage() {
  std::fputs(
      "usage: zuba-datac texts|tiles|sprites|font SOURCE OUTPUT\n"
      "       zuba-datac maze SOURCE TILES_SOURCE OUTPUT\n",
      stderr);
  return 64;
}

std::optional<std::string> Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "zuba-datac: cannot read %s\n", path);
    return std::nullopt;
  }
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Write(const char* path, const std::string& file) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << file;
  if (!out.flush()) {
    std::fprintf(stderr, "zuba-datac: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

// "path:line: what", as compilers say it, so that editors can go to the line.
bool Report(const char* path, const std::vector<datac::Problem>& problems) {
  for (const datac::Problem& problem : problems) {
    if (problem.line == 0) {
      std::fprintf(stderr, "%s: %s\n", path, problem.what.c_str());
    } else {
      std::fprintf(stderr, "%s:%zu: %s\n", path, problem.line, problem.what.c_str());
    }
  }
  return problems.empty();
}

// The subcommands that turn one source into one file.
template <typename Compile>
int CompileOne(char** argv, Compile compile) {
  const std::optional<std::string> source = Read(argv[2]);
  if (!source) return 1;
  const auto result = compile(*source);
  if (!Report(argv[2], result.problems)) return 1;
  return Write(argv[3], result.file);
}

int CompileTexts(char** argv) {
  const std::optional<std::string> source = Read(argv[2]);
  if (!source) return 1;
  const datac::TextsResult result = datac::CompileTexts(*source);
  for (const std::string& problem : result.problems) std::fprintf(stderr, "%s: %s\n", argv[2], problem.c_str());
  if (!result.problems.empty()) return 1;
  return Write(argv[3], result.file);
}

int CompileMaze(char** argv) {
  const std::optional<std::string> source = Read(argv[2]);
  const std::optional<std::string> tilesSource = Read(argv[3]);
  if (!source || !tilesSource) return 1;
  const datac::TilesResult tiles = datac::CompileTiles(*tilesSource);
  if (!Report(argv[3], tiles.problems)) return 1;
  const datac::MazeResult maze = datac::CompileMaze(*source, tiles.legend);
  if (!Report(argv[2], maze.problems)) return 1;
  return Write(argv[4], maze.file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view kind = argv[1];
  if (argc == 4 && kind == "texts") return CompileTexts(argv);
  if (argc == 4 && kind == "tiles") return CompileOne(argv, datac::CompileTiles);
  if (argc == 4 && kind == "sprites") return CompileOne(argv, datac::CompileSprites);
  if (argc == 4 && kind == "font") return CompileOne(argv, datac::CompileFont);
  if (argc == 5 && kind == "maze") return CompileMaze(argv);
  return Usage();
}
