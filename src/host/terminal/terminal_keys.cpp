/*
 * Hands a host the decoded keys of the starting terminal, which tty_ keeps raw.
 */
#include "host/terminal/terminal_keys.h"

#include <utility>

namespace host {

// tty_ must be built before keyboard_; -1 means nothing is read.
TerminalKeys::TerminalKeys(int input, int output) : tty_(input, output), keyboard_(tty_.RawInput() ? input : -1) {}

void TerminalKeys::Poll() { tty_.TakeChanges(); }

std::vector<uint16_t> TerminalKeys::Read() {
  Decoded decoded;
  keyboard_.Read(decoded);
  return std::move(decoded.keys);
}

void TerminalKeys::Wait(std::chrono::microseconds longest) { keyboard_.Wait(longest); }

}  // namespace host
