#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/command_line.h"
#include "host/signals.h"
#include "pc/machine.h"

namespace host {

// What every host does around the program: presses the scripted keys at their times, saves the screenshots
// asked for, and ends the program the orderly way when asked to (by --quit-after, a signal, or the host itself).
class Session {
 public:
  // `program` names the program in messages.
  Session(pc::Machine& machine, const Options& options, std::string_view program);

  // From now on the clock runs fast and ESC is pressed whenever the keyboard buffer is empty, until the
  // program has ended.
  void Quit();
  bool Quitting() const { return quitting_; }

  // Emulated time of the last scripted key or screenshot, 0 without any.
  uint64_t LastScriptedMs() const { return lastScriptedMs_; }

  // Called at the machine's host poll: takes a quit signal.
  void Poll();

  // Tells the user something on standard error, in a line that starts with the program's name.
  void Tell(std::string_view message) const;

  static constexpr uint64_t kEscapeInterval = 100'000;  // microseconds between two presses of the quit

 private:
  void PressEscape();

  pc::Machine& machine_;
  std::string program_;
  QuitSignals signals_;
  bool quitting_ = false;
  uint64_t lastScriptedMs_ = 0;
};

}  // namespace host
