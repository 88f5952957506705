#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/game_run.h"
#include "host/libretro/fiber.h"
#include "host/session.h"
#include "host/sound_output.h"
#include "pc/devices/game_port.h"
#include "pc/machine.h"

namespace host {

// What a player gives the game in one frame: the keys pressed, in their order, and the sticks on the game port
// when a joystick is plugged in.
struct FrameInput {
  std::vector<uint16_t> keys;
  std::optional<pc::Sticks> sticks;
};

// A run of one of the programs stepped a frame at a time, for a front end that calls in sixty times a second:
// the program runs on the fast clock on a stack of its own, and each step runs it on up to the end of the next
// sixtieth of a second of emulated time, where it waits for the next step. The sound of each step is that
// sixtieth exactly, 800 frames at 48 kHz.
class CoreRun {
 public:
  // Starts the program, up to its first poll point, which holds the machine as it is at power on.
  CoreRun(const Program& program, Options options, GameFolders folders, pc::ConsoleSink console);
  // Ends the program the orderly way first, if it still runs, so that the high scores are saved.
  ~CoreRun();
  CoreRun(const CoreRun&) = delete;
  CoreRun& operator=(const CoreRun&) = delete;

  // Gives the step's input at its start and runs the program to the step's end. `look` says whether the picture
  // is wanted afterwards; a replay of earlier steps goes faster without it.
  void Step(const FrameInput& input, bool look = true);

  // Whether the program has ended, and with which code.
  bool Ended() const { return fiber_.Ended(); }
  int ExitCode() const { return exitCode_; }
  uint32_t Steps() const { return steps_; }

  // The monitor's picture at the end of the last step that looked at it.
  const pc::Raster& Picture() const { return picture_; }
  // The sound of the last step, left and right after each other.
  std::span<const int16_t> Sound() const { return sound_; }

  // Where each step ends: 1/60 s after the one before, in whole microseconds, rounded up.
  static uint64_t StepEnd(uint32_t step) { return (uint64_t(step) * 1'000'000 + 59) / 60; }
  static constexpr size_t kFramesPerStep = 800;

 private:
  class StepSound;
  class StepHost;

  void Body(const Program& program, GameFolders folders, pc::ConsoleSink console);
  void WaitAt(uint64_t time);
  void Look();

  Options options_;
  Fiber fiber_;
  pc::Machine* machine_ = nullptr;
  Session* session_ = nullptr;
  SoundOutput* output_ = nullptr;
  StepSound* stepSound_ = nullptr;
  uint32_t steps_ = 0;
  int exitCode_ = 0;
  pc::Raster picture_;
  uint64_t pictureCount_ = 0;
  bool looked_ = false;
  std::vector<pc::StereoFrame> made_;  // sound made and not handed over yet
  std::vector<int16_t> sound_ = std::vector<int16_t>(kFramesPerStep * 2);  // silence until the first step
};

}  // namespace host
