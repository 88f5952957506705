#include "host/key_script.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/key_codes.h"
#include "host/text_file.h"
#include "host/user_text.h"

namespace host {
namespace {

// A script file holds a recorded game: a key or a stick word for every change, some tens of bytes each.
constexpr size_t kLargestScriptFile = 64 * 1024 * 1024;

// Around a line of a script file: the end of a line from a system that ends its lines with CR LF is one of them.
constexpr std::string_view kBlanks = " \t\r";

// The lines of a recording that are not facts of the run: its format, and its closing line.
constexpr std::string_view kFormatLine = "#!format";
constexpr std::string_view kClosingLine = "#!end";

// "500" or "500.125": a time in milliseconds to three decimals, in microseconds.
std::optional<uint64_t> ParseTime(std::string_view text) {
  const size_t point = text.find('.');
  const auto ms = ParseMs(text.substr(0, point));
  if (!ms) return std::nullopt;
  uint64_t us = *ms * 1000;
  if (point == std::string_view::npos) return us;
  const std::string_view fraction = text.substr(point + 1);
  const auto digits = ParseNumber<uint16_t>(fraction);
  if (fraction.empty() || fraction.size() > 3 || !digits) return std::nullopt;
  uint64_t part = *digits;
  for (size_t shown = fraction.size(); shown < 3; ++shown) part *= 10;
  return us + part;
}

std::optional<uint16_t> KeyOf(std::string_view word) {
  if (const auto named = keys::Named(word)) return named;
  if (word.size() == 1) return keys::Typing(word[0]);
  if ((word.size() == 4 || word.size() == 6) && word.starts_with("0x")) {
    if (const auto key = ParseNumber<uint16_t>(word.substr(2), 16)) return *key;
  }
  return std::nullopt;
}

bool SameLetters(std::string_view word, std::string_view upper) {
  return std::equal(word.begin(), word.end(), upper.begin(), upper.end(),
                    [](char c, char u) { return (c >= 'a' && c <= 'z' ? c - 32 : c) == u; });
}

// A position on an axis: a decimal number from -1 to +1, with or without its sign, in digits with a point or
// without: "-0.5", "1", ".25".
std::optional<double> ParsePosition(std::string_view text) {
  if (text.starts_with('+') && text.size() > 1 && text[1] != '-') text.remove_prefix(1);
  const std::string_view number = text.starts_with('-') ? text.substr(1) : text;
  const bool digits = std::any_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool decimal =
      std::all_of(number.begin(), number.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
  if (!digits || !decimal || std::count(number.begin(), number.end(), '.') > 1) return std::nullopt;
  // The nearest double, as the C library reads it (this program never changes the locale's decimal point).
  const double position = std::strtod(std::string(text).c_str(), nullptr);
  if (!(position >= -1.0 && position <= 1.0)) return std::nullopt;
  return position;
}

constexpr std::array<std::string_view, 4> kStickAxes{"JX", "JY", "J2X", "J2Y"};

// A stick word at `time`: "JX=-0.5", "JB1", "JB1UP", "JOFF"... in any letter case. Nothing when `word` is none;
// `error` says what is wrong with a word that is one but is not right.
std::optional<ScriptedStick> StickOf(std::string_view word, uint64_t time, std::string& error) {
  using Kind = ScriptedStick::Kind;
  if (SameLetters(word, "JOFF")) return ScriptedStick{time, Kind::unplug};
  const size_t equals = word.find('=');
  if (equals != std::string_view::npos) {
    for (size_t axis = 0; axis < kStickAxes.size(); ++axis) {
      if (!SameLetters(word.substr(0, equals), kStickAxes[axis])) continue;
      if (const auto position = ParsePosition(word.substr(equals + 1))) {
        return ScriptedStick{time, Kind::axis, uint8_t(axis), *position};
      }
      error = "'" + Quoted(word) + "' is not a stick position: " + std::string(kStickAxes[axis]) + "= takes -1 to +1";
      return std::nullopt;
    }
    return std::nullopt;
  }
  if (word.size() < 3 || !SameLetters(word.substr(0, 2), "JB") || word[2] < '0' || word[2] > '3') return std::nullopt;
  const auto button = static_cast<uint8_t>(word[2] - '0');
  if (word.size() == 3) return ScriptedStick{time, Kind::press, button};
  if (SameLetters(word.substr(3), "UP")) return ScriptedStick{time, Kind::release, button};
  return std::nullopt;
}

// Takes the words of a script a piece at a time; the time of the last @ goes on to the next piece.
class ScriptReader {
 public:
  // False, with `error`, at the first word that is not right.
  bool Take(std::string_view text, std::string& error) {
    for (const std::string_view word : Words(text)) {
      if (word.starts_with("@")) {
        const auto time = ParseTime(word.substr(1));
        if (!time) {
          error = "'" + Quoted(word) + "' is not a time: @ is followed by " + MsRange() + ", to three decimals";
          return false;
        }
        wentBack_ = wentBack_ || *time < time_;
        time_ = *time;
      } else if (const auto key = KeyOf(word)) {
        script_.keys.push_back({time_, *key});
      } else if (SameLetters(word, "QUIT")) {
        script_.quitUs = std::min(script_.quitUs.value_or(time_), time_);
      } else if (std::string wrong; const auto stick = StickOf(word, time_, wrong)) {
        script_.sticks.push_back(*stick);
      } else {
        error = wrong.empty() ? "'" + Quoted(word) + "' is not a key or a stick word" : wrong;
        return false;
      }
    }
    return true;
  }

  // "#!machine vga": false, with `error`, when it is no fact of a recording or one told before.
  bool TakeFact(std::string_view line, std::string& error) {
    const std::string_view fact = line.substr(2);
    const size_t blank = std::min(fact.find_first_of(" \t"), fact.size());
    const std::string name(fact.substr(0, blank));
    std::string_view value = fact.substr(blank);
    value.remove_prefix(std::min(value.find_first_not_of(" \t"), value.size()));
    if (std::find(kRecordedFacts.begin(), kRecordedFacts.end(), name) == kRecordedFacts.end()) {
      error = "'" + Quoted(line) + "' is not a fact of a recording (#!program, #!version, #!machine...)";
      return false;
    }
    if (std::any_of(script_.recordedWith.begin(), script_.recordedWith.end(),
                    [&name](const RecordedFact& fact) { return fact.first == name; })) {
      error = "'#!" + name + "' is told twice";
      return false;
    }
    script_.recordedWith.emplace_back(name, value);
    return true;
  }

  // Whether a time so far was earlier than the one before it.
  bool WentBack() const { return wentBack_; }

  KeyScript Finish() {
    const auto earlier = [](const auto& a, const auto& b) { return a.timeUs < b.timeUs; };
    std::stable_sort(script_.keys.begin(), script_.keys.end(), earlier);
    std::stable_sort(script_.sticks.begin(), script_.sticks.end(), earlier);
    return std::move(script_);
  }

 private:
  KeyScript script_;
  uint64_t time_ = 0;
  bool wentBack_ = false;
};

// The value of `line` when it is the line `name` of a recording: "1" of "#!format 1"; none for another line.
std::optional<std::string_view> LineOf(std::string_view name, std::string_view line) {
  if (!line.starts_with(name)) return std::nullopt;
  const std::string_view rest = line.substr(name.size());
  if (!rest.empty() && rest[0] != ' ' && rest[0] != '\t') return std::nullopt;
  return Trimmed(rest, " \t");
}

// The lines of `text` that give the game input: neither blank nor a comment, a fact or a closing line.
uint64_t InputLines(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text, kBlanks);
  return uint64_t(std::count_if(lines.begin(), lines.end(),
                                [](std::string_view line) { return !line.empty() && !line.starts_with('#'); }));
}

// What a script file's `text` is as a recording, by its format and its closing line, and the part of it that
// holds the script: for a recording of this format, the lines before its closing line, or its whole lines when
// it was cut short.
struct Checked {
  Recording recording;
  std::string damage;
  std::string_view script;
};

Checked CheckRecording(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text, kBlanks);
  const auto format = std::find_if(lines.begin(), lines.end(),
                                   [](std::string_view line) { return LineOf(kFormatLine, line).has_value(); });
  if (format == lines.end()) {
    const bool facts =
        std::any_of(lines.begin(), lines.end(), [](std::string_view line) { return line.starts_with("#!"); });
    return {.recording = facts ? Recording::unchecked : Recording::none, .damage = {}, .script = text};
  }
  const auto damaged = [](std::string why) {
    return Checked{.recording = Recording::damaged, .damage = std::move(why), .script = {}};
  };
  if (const std::string_view named = *LineOf(kFormatLine, *format); named != kRecordingFormat) {
    return damaged("it is a recording of format '" + Quoted(named) +
                   "', which this version does not read (its own is " + std::string(kRecordingFormat) + ")");
  }
  // Up to the end of its last line: a cut may have left a part of a line after it.
  const std::string_view whole = text.substr(0, text.rfind('\n') + 1);
  const size_t lineFeed = whole.size() < 2 ? std::string_view::npos : whole.rfind('\n', whole.size() - 2);
  const size_t last = lineFeed == std::string_view::npos ? 0 : lineFeed + 1;
  const std::string_view before = whole.substr(0, last);
  if (!LineOf(kClosingLine, Trimmed(whole.substr(last), kBlanks))) {
    const std::vector<std::string_view> wholeLines = Lines(whole, kBlanks);
    if (std::any_of(wholeLines.begin(), wholeLines.end(),
                    [](std::string_view line) { return LineOf(kClosingLine, line).has_value(); })) {
      return damaged("the recording goes on after its closing line");
    }
    return {.recording = Recording::cut, .damage = {}, .script = whole};
  }
  if (whole.size() != text.size()) return damaged("the recording goes on after its closing line");
  if (whole.substr(last) != ClosingLine(InputLines(before), Checksum(before))) {
    return damaged("the recording's closing line does not match the lines before it, which were changed after it "
                   "was recorded");
  }
  return {.recording = Recording::whole, .damage = {}, .script = before};
}

// The shortest decimals that read back as `position`.
std::string Position(double position) {
#ifdef __cpp_lib_to_chars
  std::array<char, 64> text{};
  const auto [end, error] = std::to_chars(text.begin(), text.end(), position, std::chars_format::fixed);
  return std::string(text.begin(), error == std::errc() ? end : text.begin());
#else
  // A library without the shortest form of a double (the WebAssembly build's): the fewest decimals that do.
  std::array<char, 64> text{};
  for (int decimals = 0;; ++decimals) {
    std::snprintf(text.data(), text.size(), "%.*f", decimals, position);
    if (std::strtod(text.data(), nullptr) == position || decimals == 17) return text.data();
  }
#endif
}

}  // namespace

std::optional<uint64_t> ParseMs(std::string_view text) {
  const auto ms = ParseNumber<uint64_t>(text);
  if (!ms || *ms > kLatestMs) return std::nullopt;
  return ms;
}

std::string MsRange() { return "0 to " + std::to_string(kLatestMs) + " milliseconds"; }

std::optional<KeyScript> ParseKeyScript(std::string_view script, std::string& error) {
  ScriptReader reader;
  if (!reader.Take(script, error)) return std::nullopt;
  return reader.Finish();
}

std::optional<KeyScript> ReadKeyScript(const std::filesystem::path& file, std::string& error) {
  const TextFile read = ReadTextFile(file, kLargestScriptFile);
  if (!read.text) {
    error = Quoted(file.native()) + ": " + read.error;
    return std::nullopt;
  }
  return ParseScriptFile(*read.text, file, error);
}

std::optional<KeyScript> ParseScriptFile(std::string_view text, const std::filesystem::path& file, std::string& error) {
  const Checked checked = CheckRecording(text);
  if (checked.recording == Recording::damaged) {
    return KeyScript{.keys = {}, .sticks = {}, .quitUs = {}, .recordedWith = {}, .recording = checked.recording,
                     .damage = checked.damage};
  }
  std::string why;
  ScriptReader reader;
  size_t wentBackAt = 0;
  const std::vector<std::string_view> lines = Lines(checked.script, kBlanks);
  for (size_t number = 0; number < lines.size(); ++number) {
    const std::string_view line = lines[number];
    const bool fact = line.starts_with("#!");
    if ((!fact && line.starts_with('#')) || LineOf(kFormatLine, line)) continue;
    if (fact ? !reader.TakeFact(line, why) : !reader.Take(line, why)) {
      error = Quoted(file.native()) + ":" + std::to_string(number + 1) + ": " + why;
      return std::nullopt;
    }
    if (wentBackAt == 0 && reader.WentBack()) wentBackAt = number + 1;
  }
  KeyScript script = reader.Finish();
  script.recording = checked.recording;
  if (script.recording != Recording::whole && script.recording != Recording::cut) return script;
  // A recording of this format tells every fact, and its time never goes back.
  const auto untold = std::find_if(kRecordedFacts.begin(), kRecordedFacts.end(), [&script](std::string_view fact) {
    return std::none_of(script.recordedWith.begin(), script.recordedWith.end(),
                        [fact](const RecordedFact& told) { return told.first == fact; });
  });
  if (untold != kRecordedFacts.end()) {
    script.damage = "the recording does not tell its #!" + std::string(*untold);
  } else if (wentBackAt != 0) {
    script.damage = "the time of line " + std::to_string(wentBackAt) +
                    " of the recording is earlier than the time before it, which no recording has";
  }
  if (!script.damage.empty()) script.recording = Recording::damaged;
  return script;
}

std::string RecordingHeader(std::string_view program) {
  const std::string name(program);
  return "# A game of " + name + ", recorded: " + name +
         " --keys=@FILE plays it again on a machine with the same facts.\n" + std::string(kFormatLine) + " " +
         std::string(kRecordingFormat) + "\n";
}

std::string ClosingLine(uint64_t inputLines, uint32_t checksum) {
  std::array<char, 16> hex{};
  std::snprintf(hex.data(), hex.size(), "%08x", checksum);
  return std::string(kClosingLine) + " " + std::to_string(inputLines) + " " + hex.data() + "\n";
}

uint32_t Checksum(std::string_view bytes, uint32_t checksum) {
  constexpr uint32_t kPrime = 16777619u;
  for (const char byte : bytes) checksum = (checksum ^ uint8_t(byte)) * kPrime;
  return checksum;
}

std::string TimeWord(uint64_t us) {
  std::string word = "@" + std::to_string(us / 1000);
  if (const uint64_t part = us % 1000; part != 0) {
    const std::string digits = std::to_string(part);
    word += "." + std::string(3 - digits.size(), '0') + digits;
  }
  return word;
}

std::string KeyWord(uint16_t key) {
  const auto named = std::find_if(keys::NAMED_KEYS.begin(), keys::NAMED_KEYS.end(),
                                  [key](const keys::NamedKey& named) { return named.key == key; });
  if (named != keys::NAMED_KEYS.end()) return std::string(named->name);
  const auto character = char(key & 0xFF);
  // @ starts a time, and # at the start of a line a comment.
  if (character != '@' && character != '#' && keys::Typing(character) == key) return std::string(1, character);
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string word = "0x";
  for (int shift = key > 0xFF ? 12 : 4; shift >= 0; shift -= 4) word += kHex[(key >> shift) & 0xF];
  return word;
}

std::vector<std::string> StickWords(const pc::Sticks& before, const pc::Sticks& after) {
  if (!after.axes[0]) return before.axes[0] ? std::vector<std::string>{"JOFF"} : std::vector<std::string>{};
  // A joystick that was out comes back at rest with the first word.
  const pc::Sticks from = before.axes[0] ? before : pc::Sticks::AtRest();
  std::vector<std::string> words;
  for (size_t axis = 0; axis < kStickAxes.size(); ++axis) {
    if (after.axes[axis] && after.axes[axis] != from.axes[axis]) {
      words.push_back(std::string(kStickAxes[axis]) + "=" + Position(*after.axes[axis]));
    }
  }
  for (size_t button = 0; button < after.buttons.size(); ++button) {
    if (after.buttons[button] == from.buttons[button]) continue;
    words.push_back("JB" + std::to_string(button) + (after.buttons[button] ? "" : "UP"));
  }
  if (words.empty() && !before.axes[0]) words.push_back("JX=" + Position(*after.axes[0]));
  return words;
}

}  // namespace host
