#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/libretro/core_run.h"

namespace host {

// The input of one step of a run, by the step's number (0 for the first).
struct StepInput {
  uint32_t step = 0;
  FrameInput input;
};

// A saved state of the game: the run's settings and every input it was given, up to its number of steps. The
// game is deterministic on the fast clock, so running a new run of the same program with the same settings
// through the same steps with the same input rebuilds the machine and the game exactly, sound and all.
struct CoreState {
  std::string program;
  std::vector<std::string> arguments;  // the host options the run was made with
  std::optional<std::string> scores;   // the bytes of SCORES.DAT as the run found it at its start, if it did
  uint32_t steps = 0;
  std::vector<StepInput> inputs;  // in step order, only the steps that had input
};

// The high scores are the one thing the game reads from a file of the player's own, at its start, and the time
// their reading takes is part of the run: a state keeps them as the run found them.
//
// The state as bytes, little-endian whatever the machine, so a state moves between machines.
std::vector<uint8_t> StateBytes(const CoreState& state);
// The state that `bytes` hold; nothing when they are not one (too short, another format, steps out of order).
std::optional<CoreState> ReadState(std::span<const uint8_t> bytes);

}  // namespace host
