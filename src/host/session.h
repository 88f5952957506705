#pragma once

#include <cstdint>

#include "host/command_line.h"
#include "host/signals.h"
#include "pc/machine.h"

namespace host {

// What every host does around the program: presses the scripted keys at their times and ends the program the
// orderly way when asked to (by --quit-after, a signal, or the host itself).
class Session {
 public:
  Session(pc::Machine& machine, const Options& options);

  // From now on the clock runs fast and ESC is pressed whenever the keyboard buffer is empty, until the
  // program has ended.
  void Quit();
  bool Quitting() const { return quitting_; }

  // Emulated time of the last scripted key, 0 without any.
  uint64_t LastKeyMs() const { return lastKeyMs_; }

  // Called at the machine's host poll: takes a quit signal.
  void Poll();

  static constexpr uint64_t kEscapeInterval = 100'000;  // microseconds between two presses of the quit

 private:
  void PressEscape();

  pc::Machine& machine_;
  QuitSignals signals_;
  bool quitting_ = false;
  uint64_t lastKeyMs_ = 0;
};

}  // namespace host
