#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc/devices/game_port.h"

namespace host {

// A key put into the keyboard buffer at an emulated time, in microseconds: the BIOS word, character code in the
// low byte and scan code in the high byte.
struct ScriptedKey {
  uint64_t timeUs;
  uint16_t key;
  bool operator==(const ScriptedKey&) const = default;
};

// A move of the joystick at an emulated time, by a stick word of the script: an axis to a position, a button
// pressed or let go, or the joystick pulled out.
struct ScriptedStick {
  enum class Kind : uint8_t { axis, press, release, unplug };
  uint64_t timeUs;
  Kind kind;
  uint8_t number = 0;   // the axis or the button, 0 to 3
  double position = 0;  // the axis's, -1 to +1
  bool operator==(const ScriptedStick&) const = default;
};

// One line of a recording's header: "#!machine vga" is {"machine", "vga"}.
using RecordedFact = std::pair<std::string, std::string>;

// What a script file is as a recording, by what its own lines say of it. A recording of this version's format
// names its format in its header ("#!format 1") and ends with a closing line that names what came before it: the
// number of its lines of input and the FNV-1a checksum of all its bytes up to the closing line ("#!end 3
// 5f0c2a1b"). A recording is written a line at a time, so one that a crash or a kill cut short lacks only its
// closing line and perhaps the end of its last line.
enum class Recording : uint8_t {
  none,       // a script of keys written by hand, without the facts of a recording
  unchecked,  // a recording made before recordings checked themselves: facts, but no format
  whole,      // a recording whose closing line names the lines before it
  cut,        // one without its closing line: the script is what its whole lines say
  damaged,    // one that does not check out, which would play another game than it recorded
};

// What a script does, in time order: its keys and its stick words, and when it ends the game the orderly way.
// A recording also tells what it was recorded with.
struct KeyScript {
  std::vector<ScriptedKey> keys;
  std::vector<ScriptedStick> sticks;
  std::optional<uint64_t> quitUs;
  std::vector<RecordedFact> recordedWith;  // in the order of the file; empty for any other script
  Recording recording = Recording::none;
  std::string damage;  // for a damaged recording, what is wrong with it, as a line for the user
};

// The latest time the host takes, in milliseconds: its events are at emulated microseconds, which must hold it.
inline constexpr uint64_t kLatestMs = std::numeric_limits<uint64_t>::max() / 1000;

// A time in whole milliseconds, no later than kLatestMs; nothing for anything else.
std::optional<uint64_t> ParseMs(std::string_view text);
// "0 to ... milliseconds", for the message that refuses a time.
std::string MsRange();

// "@500 ENTER @4000 LEFT @9000 ESC": the keys after an @MS are pressed at MS milliseconds (to three decimals,
// "@500.125"), in order. A key is a name (ENTER, F1...), one printable character, 0xNN for a character code or
// 0xNNNN for a whole BIOS word. The stick words among them move the joystick: JX=P and JY=P put joystick A's
// axes at P from -1 to +1 (J2X and J2Y joystick B's), JB0 to JB3 press a button and JB0UP to JB3UP let it go,
// JOFF pulls the joystick out. QUIT ends the game the orderly way.
std::optional<KeyScript> ParseKeyScript(std::string_view script, std::string& error);

// A script in a file: the words of its lines as in ParseKeyScript, the time carrying on from line to line. A
// line that starts with # is a comment, one that starts with #! a fact of the recording's header ("#!machine
// vga", a name of kRecordedFacts), its format or its closing line. A recording of this format is checked
// (Recording): it tells every fact, its closing line matches, and its times never go back. `error` starts with
// the file's name and the line.
std::optional<KeyScript> ReadKeyScript(const std::filesystem::path& file, std::string& error);
// The same for the `text` of a file named `file`.
std::optional<KeyScript> ParseScriptFile(std::string_view text, const std::filesystem::path& file, std::string& error);

// The facts a recording's header tells, in the order it tells them.
inline constexpr std::array<std::string_view, 8> kRecordedFacts{"program", "version",  "machine", "adapter",
                                                                "cards",   "switches", "heap",    "joystick"};

// The format of the recordings this version makes, as "#!format" names it.
inline constexpr std::string_view kRecordingFormat = "1";

// The lines of a recording's header before its facts, and its closing line after `inputLines` lines of input,
// whose bytes and the header's have the checksum `checksum`.
std::string RecordingHeader(std::string_view program);
std::string ClosingLine(uint64_t inputLines, uint32_t checksum);
// The FNV-1a checksum (32 bits) of `bytes` that follow those that had `checksum`.
inline constexpr uint32_t kNoBytesChecksum = 2166136261u;
uint32_t Checksum(std::string_view bytes, uint32_t checksum = kNoBytesChecksum);

// The words that say the same as the script would be parsed into, for a recording: "@500.125", "ENTER", "a",
// "0x2E03"; and the stick words that take the joystick from `before` to `after` (none when they are the same).
std::string TimeWord(uint64_t us);
std::string KeyWord(uint16_t key);
std::vector<std::string> StickWords(const pc::Sticks& before, const pc::Sticks& after);

}  // namespace host
