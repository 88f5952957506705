#pragma once

#include <chrono>

#include "host/terminal/key_decoder.h"

namespace host {

// The key presses that come from a terminal on file descriptor `input`, decoded.
class TerminalKeyboard {
 public:
  explicit TerminalKeyboard(int input) : input_(input) {}

  // Decodes what has come, without waiting, into `out`.
  void Read(Decoded& out);

  // Waits until something comes, a signal arrives, or `longest` has passed; never past the moment a lone ESC
  // becomes the key. Answers whether there may be keys to read now: something came, or the ESC is a key.
  bool Wait(std::chrono::microseconds longest) const;

 private:
  int input_;  // -1 once the input has ended
  KeyDecoder decoder_;
};

}  // namespace host
