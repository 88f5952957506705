#include "host/command_line.h"

#include <algorithm>
#include <charconv>

#include "host/key_codes.h"

namespace host {
namespace {

constexpr uint32_t kMaxHeap = 655360;

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number value{};
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<Video> VideoNamed(std::string_view name) {
  if (name == "auto") return Video::automatic;
  if (name == "sdl") return Video::sdl;
  if (name == "terminal") return Video::terminal;
  if (name == "none") return Video::none;
  return std::nullopt;
}

bool EndsWithPng(std::string_view file) {
  if (file.size() <= 4) return false;
  const std::string_view suffix = file.substr(file.size() - 4);
  return std::ranges::equal(suffix, std::string_view(".png"), [](char c, char p) { return (c | 0x20) == p; });
}

std::optional<uint16_t> KeyOf(std::string_view word) {
  if (const auto named = keys::Named(word)) return named;
  if (word.size() == 1) return keys::Typing(word[0]);
  if (word.size() == 4 && word.starts_with("0x")) {
    if (const auto byte = ParseNumber<uint8_t>(word.substr(2), 16)) return *byte;
  }
  return std::nullopt;
}

std::vector<std::string_view> Words(std::string_view text) {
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

}  // namespace

std::optional<std::vector<ScriptedKey>> ParseKeyScript(std::string_view script, std::string& error) {
  std::vector<ScriptedKey> keys;
  uint64_t time = 0;
  for (const std::string_view word : Words(script)) {
    if (word.starts_with("@")) {
      const auto ms = ParseNumber<uint64_t>(word.substr(1));
      if (!ms) {
        error = "'" + std::string(word) + "' is not a time: @ is followed by milliseconds";
        return std::nullopt;
      }
      time = *ms;
    } else if (const auto key = KeyOf(word)) {
      keys.push_back({time, *key});
    } else {
      error = "'" + std::string(word) + "' is not a key";
      return std::nullopt;
    }
  }
  std::ranges::stable_sort(keys, {}, &ScriptedKey::timeMs);
  return keys;
}

ParseResult ParseCommandLine(std::span<const std::string_view> arguments) {
  ParseResult result;
  Options& options = result.options;
  const auto fail = [&](std::string_view argument, std::string_view why) {
    result.error = std::string(argument) + ": " + std::string(why);
    return result;
  };

  for (const std::string_view argument : arguments) {
    if (!argument.starts_with("--")) {
      if (!options.commandTail.empty()) options.commandTail += ' ';
      options.commandTail += argument;
      continue;
    }
    const size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? argument.substr(equals + 1) : std::string_view();

    if (name == "--help" || name == "--version") {
      if (hasValue) return fail(argument, "takes no value");
      (name == "--help" ? options.help : options.version) = true;
      continue;
    }
    if (name != "--video" && name != "--clock" && name != "--dir" && name != "--heap" && name != "--machine" &&
        name != "--keys" && name != "--quit-after" && name != "--colors" && name != "--screenshot" &&
        name != "--trace") {
      return fail(argument, "unknown option (--help lists them)");
    }
    if (!hasValue) return fail(argument, "needs a value, as in " + std::string(name) + "=...");

    if (name == "--video") {
      const auto video = VideoNamed(value);
      if (!video) return fail(argument, "the video host is auto, sdl, terminal or none");
      options.video = *video;
    } else if (name == "--colors") {
      options.colors = ColorModeNamed(value);
      if (!options.colors) return fail(argument, "the colours are truecolor, 256 or 16");
    } else if (name == "--screenshot") {
      const size_t colon = value.find(':');
      const auto ms = ParseNumber<uint64_t>(value.substr(0, colon));
      if (colon == std::string_view::npos || !ms) return fail(argument, "a time and a file: --screenshot=MS:FILE.png");
      const std::string_view file = value.substr(colon + 1);
      if (!EndsWithPng(file)) return fail(argument, "the file of a screenshot is a .png");
      const std::filesystem::path folder = std::filesystem::path(file).parent_path();
      std::error_code error;
      if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        return fail(argument, "no such directory to save it in");
      }
      options.screenshots.push_back({*ms, std::filesystem::path(file)});
    } else if (name == "--trace") {
      const std::filesystem::path file(value);
      std::error_code error;
      if (value.empty() || (!file.parent_path().empty() && !std::filesystem::is_directory(file.parent_path(), error))) {
        return fail(argument, "a file in a directory that exists: --trace=FILE");
      }
      options.trace = file;
    } else if (name == "--clock") {
      if (value != "real" && value != "fast") return fail(argument, "the clock is real or fast");
      options.clock = value == "real" ? pc::ClockMode::real : pc::ClockMode::fast;
    } else if (name == "--dir") {
      std::error_code error;
      if (value.empty() || !std::filesystem::is_directory(value, error)) return fail(argument, "not a directory");
      options.directory = value;
    } else if (name == "--heap") {
      const auto bytes = ParseNumber<uint32_t>(value);
      if (!bytes || *bytes > kMaxHeap) return fail(argument, "the heap is 0 to 655360 bytes");
      options.heapSize = *bytes;
    } else if (name == "--machine") {
      options.machine = pc::ProfileNamed(value);
      if (!options.machine) {
        std::string names;
        for (const pc::ProfileInfo& info : pc::AllProfiles())
          names += (names.empty() ? "" : ", ") + std::string(info.name);
        return fail(argument, "the machine is one of " + names);
      }
    } else if (name == "--keys") {
      std::string error;
      auto keys = ParseKeyScript(value, error);
      if (!keys) return fail("--keys", error);
      options.keys = std::move(*keys);
    } else {
      const auto ms = ParseNumber<uint64_t>(value);
      if (!ms) return fail(argument, "a time in milliseconds");
      options.quitAfterMs = *ms;
    }
  }
  return result;
}

std::string HostHelp(std::string_view program) {
  const std::string name(program);
  return "Usage: " + name +
         " [--option=VALUE...] [DOS switches]\n"
         "Runs " +
         name + " on a virtual PC. Switches that start with / are the game's own (" + name +
         " /? lists them);\n"
         "these options are the virtual PC's:\n"
         "  --video=auto|sdl|terminal|none\n"
         "                         how the game is shown: in a window, in the terminal, or not at all (for\n"
         "                         tests); auto takes a window where there is a display, else the terminal\n"
         "  --colors=truecolor|256|16\n"
         "                         the colours the terminal is asked for (default: what it says it has)\n"
         "  --clock=real|fast      real time, or as fast as possible (the default when nothing is shown)\n"
         "  --machine=NAME         vga, ega, cga, mcga, pcjr, tandy1000, tandy-sl or mda\n"
         "  --dir=DIR              the DOS current directory: data files and SCORES.DAT (default: .)\n"
         "  --heap=BYTES           the size of the program's heap (default: 26624)\n"
         "  --keys=SCRIPT          keys to press, e.g. \"@500 ENTER @4000 LEFT @9000 ESC\" (times in ms)\n"
         "  --quit-after=MS        end the game the orderly way after MS milliseconds\n"
         "  --screenshot=MS:FILE.png\n"
         "                         save the picture at MS milliseconds as a PNG file (may be repeated)\n"
         "  --trace=FILE           write a line of JSON with the game's state after every game step\n"
         "  --help                 this text\n"
         "  --version              the version\n"
         "With nothing shown the script is all the input there is: unless --quit-after says otherwise, the\n"
         "game is asked to end one second after the last scripted key or screenshot. Ctrl+C ends it the\n"
         "orderly way too. In the window, Alt+Enter or F11 switches to full screen and F12 saves a screenshot\n"
         "in the game directory.\n";
}

}  // namespace host
