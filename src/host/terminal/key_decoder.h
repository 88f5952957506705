#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace host {

// What the bytes from the terminal meant.
struct Decoded {
  std::vector<uint16_t> keys;  // BIOS keyboard words, in the order they were pressed
  // The terminal's answer to the question whether it has synchronized output (DEC mode 2026), when it came.
  std::optional<bool> synchronizedOutput;
};

// Turns what a terminal sends for key presses into BIOS keyboard words: characters, control keys, and the
// escape sequences of cursor, editing and function keys in their CSI and SS3 forms (with any modifiers
// ignored). Sequences it does not know are swallowed whole. A lone ESC cannot be told from the start of a
// sequence until nothing follows it for a moment: it is the ESC key once kEscapeWait has passed.
class KeyDecoder {
 public:
  using Time = std::chrono::steady_clock::time_point;
  static constexpr auto kEscapeWait = std::chrono::milliseconds(30);

  void Feed(std::span<const uint8_t> bytes, Time now, Decoded& out);
  // When a sequence has been started and not finished: the time at which it is given up (a lone ESC then
  // becomes the key).
  std::optional<Time> Deadline() const;
  // Gives up on the unfinished sequence if its deadline has passed.
  void Expire(Time now, Decoded& out);

 private:
  void Take(uint8_t byte, Decoded& out);
  void Finish(Decoded& out);

  enum class State { ground, escape, csi, ss3, linuxFunction, utf8 };
  State state_ = State::ground;
  std::string sequence_;  // the unfinished sequence, from its ESC
  int continuation_ = 0;  // bytes still to come of a UTF-8 character
  Time lastByte_{};       // when the last byte of the unfinished sequence came
};

}  // namespace host
