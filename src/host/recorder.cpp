/*
 * Writes a run's input as a script under a header of facts, and tells whether another run matches
 * such facts. FactsOfTheRun makes the list that both uses share: the Recorder writes it into the
 * header, and WhatDiffers holds a recorded list against it. What comes before the closing line
 * goes through Recorder::Put, which writes, flushes and adds it to a running checksum; Close then
 * writes the count and the checksum and bars further input.
 */
#include "host/recorder.h"

#include <algorithm>
#include <array>
#include <utility>

#include "host/user_text.h"

namespace host {
namespace {

// How a message names a fact of the run: by the option that sets it.
struct FactOption {
  std::string_view fact;
  std::string_view option;
};
// Told uses the row it finds here without a check, so a fact that it does not word itself needs a
// row.
constexpr std::array kFactOptions{FactOption{"machine", "--machine="}, FactOption{"adapter", "--adapter="},
                                  FactOption{"cards", "--cards="}, FactOption{"heap", "--heap="},
                                  FactOption{"joystick", "--joystick="}};

// The fact as a message tells it: of the recording ("it was recorded with --machine=vga"), or of this run ("this
// run has --machine=ega").
std::string Told(std::string_view fact, std::string_view value, bool recorded) {
  if (fact == "program") return (recorded ? "by " : "") + Quoted(value);
  if (fact == "version") return (recorded ? "by version " : "version ") + Quoted(value);
  if (fact == "switches") {
    if (value.empty()) return recorded ? "without switches" : "no switches";
    return std::string(recorded ? "with " : "") + "the switches '" + Quoted(value) + "'";
  }
  const auto option = std::find_if(kFactOptions.begin(), kFactOptions.end(),
                                   [&fact](const FactOption& option) { return option.fact == fact; });
  return (recorded ? "with " : "") + std::string(option->option) + Quoted(value);
}

// A fact is a line of the header: a line break in the switches would start another.
std::string OneLine(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

// The switches as the game reads them: in any letter case and in any order.
std::vector<std::string> AsTheGameReads(std::string_view switches) {
  // Both sides come out as sorted words, so "b A" equals "a B"; repeats stay, so "A A" is not "A".
  std::vector<std::string> words;
  for (const std::string_view word : Words(switches)) words.push_back(Uppercase(word));
  std::sort(words.begin(), words.end());
  return words;
}

bool Same(std::string_view fact, std::string_view recorded, std::string_view run) {
  return recorded == run || (fact == "switches" && AsTheGameReads(recorded) == AsTheGameReads(run));
}

}  // namespace

std::vector<RecordedFact> FactsOfTheRun(std::string_view program, const pc::Machine& machine, const Options& options) {
  // Without an adapter of its own the machine's profile counts, so naming the default adapter
  // outright makes no difference to a replay.
  const pc::Profile adapter = machine.options().adapter.value_or(machine.options().profile);
  // In the order of kRecordedFacts, which names them.
  const std::array<std::string, kRecordedFacts.size()> values{
      std::string(program),
      ZUBA_VERSION,
      std::string(machine.profile().name),
      std::string(pc::InfoOf(adapter).name),
      CardsName(machine.soundCards()),
      OneLine(machine.options().commandTail),
      std::to_string(machine.options().heapSize),
      options.joystick == Joystick::none ? "none" : "auto",
  };
  std::vector<RecordedFact> facts;
  for (size_t fact = 0; fact < values.size(); ++fact) facts.emplace_back(kRecordedFacts[fact], values[fact]);
  return facts;
}

std::string WhatDiffers(const std::vector<RecordedFact>& recorded, const std::vector<RecordedFact>& run) {
  for (const RecordedFact& entry : recorded) {
    const std::string& fact = entry.first;
    const std::string& value = entry.second;
    const auto ours =
        std::find_if(run.begin(), run.end(), [&fact](const RecordedFact& given) { return given.first == fact; });
    // A fact this run does not list is passed over, and one the recording lacks is not looked at,
    // as only recorded facts are walked.
    if (ours == run.end() || Same(fact, value, ours->second)) continue;
    const bool program = fact == "program" || fact == "version";
    // Recorded as vga and run as ega, this reads "it was recorded with --machine=vga, and this run
    // has --machine=ega: the game would not play out as it did".
    return "it was recorded " + Told(fact, value, true) + (program ? ", and this is " : ", and this run has ") +
           Told(fact, ours->second, false) + ": the game would not play out as it did";
  }
  return {};
}

Recorder::Recorder(std::string_view program, const std::filesystem::path& file, const std::vector<RecordedFact>& facts)
    : file_(program, "the recording", file) {
  std::string header = RecordingHeader(program);
  // The fact machine with the value vga becomes "#!machine vga"; an empty value leaves no trailing
  // space.
  for (const auto& [fact, value] : facts) header += "#!" + fact + (value.empty() ? "" : " " + value) + "\n";
  Put(header);
}

void Recorder::Record(uint64_t us, const std::vector<std::string>& words) {
  if (words.empty() || closed_) return;
  std::string line = TimeWord(us);
  for (const std::string& word : words) line += " " + word;
  Put(line + "\n");
  // Counts input lines only; the header went through Put without being counted.
  ++inputLines_;
}

void Recorder::Close() {
  if (std::exchange(closed_, true)) return;
  // Written past Put, because the line carries the checksum of all that came before and cannot be
  // part of it.
  file_.Write(ClosingLine(inputLines_, checksum_));
  file_.Close();
}

// Flushing each time keeps what was played if the run is cut off. Each checksum goes on from the
// one before, so the order of the calls is part of it.
void Recorder::Put(const std::string& line) {
  file_.Write(line);
  file_.Flush();
  checksum_ = Checksum(line, checksum_);
}

}  // namespace host
