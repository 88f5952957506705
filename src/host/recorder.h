#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "host/key_script.h"
#include "host/output_file.h"
#include "pc/machine.h"

namespace host {

// What a replay must have in common with its recording to play the same game: the program and its version, the
// machine, its display card and sound cards, the program's switches, its heap and whether it has a joystick.
std::vector<RecordedFact> FactsOfTheRun(std::string_view program, const pc::Machine& machine, const Options& options);

// The first of the facts `recorded` tells in which `run` differs, as a line for the user; empty when none does.
// The switches are the same in any letter case and any order, as the game reads them.
std::string WhatDiffers(const std::vector<RecordedFact>& recorded, const std::vector<RecordedFact>& run);

// --record: the game's input written as a script that replays it (--keys=@FILE), a line at a time as it comes,
// after a header of its format and the run's facts, and at the end a closing line that names what came before
// it (Recording). A run that is cut off leaves what was given up to then, without the closing line.
class Recorder {
 public:
  Recorder(std::string_view program, const std::filesystem::path& file, const std::vector<RecordedFact>& facts);

  // Empty when the file is open.
  const std::string& OpenError() const { return file_.OpenError(); }

  // The words of the script, at emulated time `us`.
  void Record(uint64_t us, const std::vector<std::string>& words);
  // Writes the closing line, for a run that has ended; nothing is recorded after it.
  void Close();

 private:
  // Writes `line` and puts it on the disk, into the checksum.
  void Put(const std::string& line);

  OutputFile file_;
  uint32_t checksum_ = kNoBytesChecksum;
  uint64_t inputLines_ = 0;
  bool closed_ = false;
};

}  // namespace host
