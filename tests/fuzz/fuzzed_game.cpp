#include "fuzz/fuzzed_game.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/key_codes.h"
#include "host/settings_file.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "shell/program.h"
#include "support/scratch_dir.h"

namespace fuzz {
namespace {

struct TimedKey {
  uint64_t ms;
  uint16_t key;
};

// ENTER starts a game, the cursor keys steer the player around the maze among the ghosts, ESC gives the game
// up, and a letter goes into the initials when the score made the table.
constexpr std::array<TimedKey, 9> SCRIPT{{
    {600, host::keys::kEnter},
    {1500, host::keys::kLeft},
    {2500, host::keys::kUp},
    {3500, host::keys::kRight},
    {4500, host::keys::kDown},
    {5500, host::keys::kLeft},
    {7000, host::keys::kEscape},
    {7600, host::keys::Character('z', 0x2C)},
    {7700, host::keys::kEnter},
}};
// From then on ESC is pressed whenever the keyboard buffer is empty, as a quit does, until the program ends.
constexpr uint64_t QUIT_FROM_US = 8'000'000;
constexpr uint64_t ESCAPE_INTERVAL_US = 20'000;
// Longer than any run of the script can take, however many pauses a text has: a program still running then
// waits for something that never comes.
constexpr uint64_t HUNG_AFTER_US = 3'600'000'000;

void PressEscapes(pc::Machine& machine) {
  if (machine.keyboard().Empty()) machine.keyboard().Push(host::keys::kEscape);
  machine.At(machine.clock().Now() + ESCAPE_INTERVAL_US, [&machine] { PressEscapes(machine); });
}

Ending RunOnce(const Edition& edition, const test::ScratchDir& dir, const std::string& commandTail, uint32_t heapSize) {
  pc::MachineOptions options;
  options.profile = edition.machine;
  options.directory = dir.Path();
  options.heapSize = heapSize;
  options.commandTail = commandTail;
  options.console = [](std::string_view text) { return text.size(); };
  pc::Machine machine(std::move(options));
  for (const TimedKey& scripted : SCRIPT) {
    machine.At(scripted.ms * 1000, [&machine, key = scripted.key] { machine.keyboard().Push(key); });
  }
  machine.At(QUIT_FROM_US, [&machine] { PressEscapes(machine); });
  bool hung = false;
  machine.At(HUNG_AFTER_US, [&hung] {
    hung = true;
    pc::Halt(0);
  });
  pc::RunProgram(edition.program);
  return hung ? Ending::hung : Ending::ended;
}

}  // namespace

Ending RunGameWith(const Edition& edition, std::string_view file, std::span<const uint8_t> content) {
  const test::ScratchDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) dir.CopyFrom(entry.path());
  dir.Write(file, {reinterpret_cast<const char*>(content.data()), content.size()});

  if (RunOnce(edition, dir, "", pc::Heap::kDefaultSize) == Ending::hung) return Ending::hung;
  if (file != TEXTS_TDT) return Ending::ended;
  if (RunOnce(edition, dir, "/?", pc::Heap::kDefaultSize) == Ending::hung) return Ending::hung;
  // The video's start-up takes its two pixel buffers and the refresh-spot list first; one byte less than the
  // smallest heap left after them shows the memory section.
  constexpr uint32_t VIDEO_HEAP = 16008;
  return RunOnce(edition, dir, "", VIDEO_HEAP + MIN_FREE_HEAP - 1);
}

namespace {

// What is wrong with a script that was taken.
std::string FaultOf(const host::KeyScript& script) {
  if (!std::ranges::is_sorted(script.keys, {}, &host::ScriptedKey::timeUs)) return "the keys come out of time order";
  for (const host::ScriptedStick& stick : script.sticks) {
    if (stick.number > 3 || !(stick.position >= -1.0 && stick.position <= 1.0)) return "a stick word out of its range";
  }
  const bool inOrder = std::ranges::is_sorted(script.sticks, {}, &host::ScriptedStick::timeUs);
  return inOrder ? "" : "the stick words come out of time order";
}

}  // namespace

std::string KeyScriptFault(std::string_view script) {
  std::string error;
  const std::optional<host::KeyScript> parsed = host::ParseKeyScript(script, error);
  if (!parsed) return error.empty() ? "the script is refused without a reason" : "";
  return FaultOf(*parsed);
}

std::string ScriptFileFault(std::string_view text) {
  std::string error;
  const std::optional<host::KeyScript> parsed = host::ParseScriptFile(text, "game.keys", error);
  if (!parsed) return error.starts_with("game.keys:") ? "" : "a refusal that does not name the file: " + error;
  for (const auto& [fact, value] : parsed->recordedWith) {
    if (std::ranges::count(parsed->recordedWith, fact, &host::RecordedFact::first) != 1) return "a fact told twice";
    if (std::ranges::find(host::kRecordedFacts, fact) == host::kRecordedFacts.end()) return "a fact of no name";
    if (value.find('\n') != std::string::npos) return "a fact of more than a line";
  }
  return FaultOf(*parsed);
}

std::string SettingsFault(std::string_view text) {
  constexpr std::string_view kFile = "zuba.conf:";
  const host::ParseResult parsed = host::ParseSettings(text, "zuba.conf");
  if (parsed.error.empty()) {
    if (parsed.options.help || parsed.options.version) return "a setting that is for the command line only";
    const bool stray = std::ranges::any_of(parsed.options.switches, [](const std::string& word) {
      return !word.starts_with('/') || word.find_first_of(" \t") != std::string::npos;
    });
    return stray ? "a switch of the game that is no word that starts with /" : "";
  }
  const std::string_view error = parsed.error;
  const size_t number = error.find_first_not_of("0123456789", kFile.size());
  const bool named = error.starts_with(kFile) && number != std::string_view::npos && number > kFile.size() &&
                     error.substr(number).starts_with(": ");
  if (!named) return "a refusal that does not name the file and the line: " + parsed.error;
  if (error.ends_with(": ")) return "a refusal without a reason: " + parsed.error;
  const bool control = std::ranges::any_of(error, [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
  return control ? "a refusal with a control byte of the file in it" : "";
}

}  // namespace fuzz
