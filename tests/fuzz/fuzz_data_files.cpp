// The bounded fuzzing that runs with the tests: every data file of the game and SCORES.DAT, in the program of
// EDITION, and the key script of --keys, a script file of --keys=@FILE and the settings file, each damaged in a
// few hundred ways that are the same on every run.
//   fuzz_general_data_files [PART...]   (or fuzz_tandy_data_files) only the cases of these parts: a file's name
//                                       (MAP.DAT), keys, script_files or settings; every part when none is named
// A crash or a sanitizer report names the case and leaves its bytes in the working directory; a program that
// hangs, or an exception that comes out of it, is counted and reported.

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzed_game.h"
#include "fuzz/mutations.h"

// The sanitizers' hook for their last words, there only in a build with them.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// The case being run, for the report when it takes the process down.
std::string runningPrefix;
std::string runningFile;
const fuzz::Mutation* runningCase = nullptr;
size_t runningNumber = 0;

void SaveCase(std::string_view file, const fuzz::Mutation& mutation, size_t number) {
  const std::string saved = runningPrefix + std::to_string(number);
  std::ofstream(saved, std::ios::binary)
      .write(reinterpret_cast<const char*>(mutation.bytes.data()), static_cast<std::streamsize>(mutation.bytes.size()));
  std::fprintf(stderr, "fuzzing: %.*s, %s: its bytes are in %s\n", int(file.size()), file.data(),
               mutation.what.c_str(), saved.c_str());
}

void ReportRunningCase() {
  if (runningCase != nullptr) SaveCase(runningFile, *runningCase, runningNumber);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Target {
  std::string_view name;
  std::vector<uint8_t> good;
};

// The texts that the user writes, from the seeds in their folders.
struct Text {
  std::string_view folder;
  std::string_view what;
  std::string (*fault)(std::string_view);
};
constexpr std::array<Text, 3> TEXTS{{{"keys", "the key script ", fuzz::KeyScriptFault},
                                     {"script_files", "the script file ", fuzz::ScriptFileFault},
                                     {"settings", "the settings file ", fuzz::SettingsFault}}};

}  // namespace

int main(int argc, char** argv) {
  if (__sanitizer_set_death_callback != nullptr) __sanitizer_set_death_callback(ReportRunningCase);
  const std::filesystem::path data(ZUBA_DATA);
  const std::filesystem::path seeds(ZUBA_FUZZ_SEEDS);
  const std::array<Target, 6> files{{
      {fuzz::MAP_DAT, ReadFile(data / fuzz::MAP_DAT)},
      {fuzz::MAPTILES_DAT, ReadFile(data / fuzz::MAPTILES_DAT)},
      {fuzz::SPRITES_DAT, ReadFile(data / fuzz::SPRITES_DAT)},
      {fuzz::FONTS_FNT, ReadFile(data / fuzz::FONTS_FNT)},
      {fuzz::TEXTS_TDT, ReadFile(data / fuzz::TEXTS_TDT)},
      {fuzz::SCORES_DAT, ReadFile(seeds / fuzz::SCORES_DAT)},
  }};
  // A failed case's file is named after the program and the part, apart from those of the others that run beside.
  const std::string program = std::filesystem::path(argv[0]).filename().string();
  const std::vector<std::string_view> parts(argv + 1, argv + argc);
  for (const std::string_view part : parts) {
    const bool known = std::ranges::any_of(files, [part](const Target& file) { return file.name == part; }) ||
                       std::ranges::any_of(TEXTS, [part](const Text& text) { return text.folder == part; });
    if (!known) {
      std::fprintf(stderr, "%s: no part named %.*s\n", program.c_str(), int(part.size()), part.data());
      return 64;
    }
  }
  const auto wanted = [&parts](std::string_view part) { return parts.empty() || std::ranges::count(parts, part) != 0; };

  size_t faults = 0;
  // Each part's cases draw from seeds of their own, the same whichever parts run.
  uint32_t seed = 1;
  // Runs every damaged copy of `good` through `fault`, which answers what went wrong, nothing when all is well.
  const auto fuzzAll = [&](std::string_view part, std::string_view name, const std::vector<uint8_t>& good,
                           const auto& fault) {
    const uint32_t partSeed = seed;
    seed += 3;
    if (!wanted(part)) return;
    runningPrefix = program + "-" + std::string(part) + "-failed-case-";
    runningFile = name;
    for (const fuzz::Mutation& mutation : fuzz::MutationsOf(good, partSeed)) {
      runningCase = &mutation;
      ++runningNumber;
      std::string what;
      try {
        what = fault(mutation.bytes);
      } catch (const std::exception& exception) {
        what = std::string("an exception that nothing catches: ") + exception.what();
      }
      if (!what.empty()) {
        std::fprintf(stderr, "fuzzing: %s\n", what.c_str());
        SaveCase(name, mutation, runningNumber);
        ++faults;
      }
    }
    runningCase = nullptr;
  };
  for (const Target& file : files) {
    fuzzAll(file.name, file.name, file.good, [&file](std::span<const uint8_t> bytes) {
      return fuzz::RunGameWith(EDITION, file.name, bytes) == fuzz::Ending::hung ? "the program waits for ever" : "";
    });
  }
  for (const Text& text : TEXTS) {
    std::vector<std::filesystem::path> good;
    for (const auto& entry : std::filesystem::directory_iterator(seeds / text.folder)) good.push_back(entry.path());
    std::ranges::sort(good);
    for (const std::filesystem::path& file : good) {
      const auto fault = [&text](std::span<const uint8_t> bytes) {
        return text.fault({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
      };
      fuzzAll(text.folder, std::string(text.what) + file.filename().string(), ReadFile(file), fault);
    }
  }

  std::printf("fuzzing: %zu passed, %zu failed\n", runningNumber - faults, faults);
  return faults == 0 ? 0 : 1;
}
