#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "host/key_source.h"
#include "host/terminal/terminal_keyboard.h"
#include "host/terminal/tty.h"

namespace host {

// The keys typed in the terminal that the program was started from, for a host that shows the game elsewhere
// (in a window). While it lives they come raw, and a terminal that was the shell's during a stop is made raw
// again at the next poll. Without a terminal no key ever comes, and a wait is a plain one that a signal ends.
class TerminalKeys final : public KeySource {
 public:
  TerminalKeys(int input, int output);

  void Poll() override;
  std::vector<uint16_t> Read() override;
  void Wait(std::chrono::microseconds longest) override;

 private:
  Tty tty_;
  TerminalKeyboard keyboard_;
};

}  // namespace host
