#include "host/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace host {
namespace {

constexpr uint32_t kMaxHeap = 655360;

struct NamedKey {
  std::string_view name;
  uint16_t key;
};

constexpr uint16_t Character(uint8_t code, uint8_t scanCode) { return uint16_t(scanCode << 8 | code); }
constexpr uint16_t Extended(uint8_t scanCode) { return uint16_t(scanCode << 8); }

constexpr std::array<NamedKey, 27> NAMED_KEYS{{
    {"ENTER", Character(0x0D, 0x1C)},
    {"ESC", Character(0x1B, 0x01)},
    {"SPACE", Character(0x20, 0x39)},
    {"BACKSPACE", Character(0x08, 0x0E)},
    {"TAB", Character(0x09, 0x0F)},
    {"UP", Extended(0x48)},
    {"DOWN", Extended(0x50)},
    {"LEFT", Extended(0x4B)},
    {"RIGHT", Extended(0x4D)},
    {"HOME", Extended(0x47)},
    {"END", Extended(0x4F)},
    {"PGUP", Extended(0x49)},
    {"PGDN", Extended(0x51)},
    {"INS", Extended(0x52)},
    {"DEL", Extended(0x53)},
    {"F1", Extended(0x3B)},
    {"F2", Extended(0x3C)},
    {"F3", Extended(0x3D)},
    {"F4", Extended(0x3E)},
    {"F5", Extended(0x3F)},
    {"F6", Extended(0x40)},
    {"F7", Extended(0x41)},
    {"F8", Extended(0x42)},
    {"F9", Extended(0x43)},
    {"F10", Extended(0x44)},
    {"F11", Extended(0x85)},
    {"F12", Extended(0x86)},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return upper(x) == upper(y); });
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number value{};
  const char* end = text.data() + text.size();
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  const auto [stop, error] = std::from_chars(text.data(), end, value, base);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<uint16_t> KeyOf(std::string_view word) {
  for (const NamedKey& named : NAMED_KEYS) {
    if (SameIgnoringCase(word, named.name)) return named.key;
  }
  if (word.size() == 1 && word[0] > ' ' && word[0] < 0x7F) return static_cast<uint8_t>(word[0]);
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
        name != "--keys" && name != "--quit-after") {
      return fail(argument, "unknown option (--help lists them)");
    }
    if (!hasValue) return fail(argument, "needs a value, as in " + std::string(name) + "=...");

    if (name == "--video") {
      if (value != "auto" && value != "none") return fail(argument, "the video host is auto or none");
      options.video = value;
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
        for (const pc::ProfileInfo& info : pc::AllProfiles()) names += (names.empty() ? "" : ", ") + std::string(info.name);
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
  return "Usage: " + name + " [--option=VALUE...] [DOS switches]\n"
         "Runs " + name + " on a virtual PC. Switches that start with / are the game's own (" + name +
         " /? lists them);\n"
         "these options are the virtual PC's:\n"
         "  --video=auto|none      how the game is shown (none: nothing, for tests)\n"
         "  --clock=real|fast      real time, or as fast as possible (the default without a display)\n"
         "  --machine=NAME         vga, ega, cga, mcga, pcjr, tandy1000, tandy-sl or mda\n"
         "  --dir=DIR              the DOS current directory: data files and SCORES.DAT (default: .)\n"
         "  --heap=BYTES           the size of the program's heap (default: 26624)\n"
         "  --keys=SCRIPT          keys to press, e.g. \"@500 ENTER @4000 LEFT @9000 ESC\" (times in ms)\n"
         "  --quit-after=MS        end the game the orderly way after MS milliseconds\n"
         "  --help                 this text\n"
         "  --version              the version\n"
         "With nothing shown the script is all the input there is: unless --quit-after says otherwise, the\n"
         "game is asked to end one second after the last scripted key. Ctrl+C ends it the orderly way too.\n";
}

}  // namespace host
