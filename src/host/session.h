#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/command_line.h"
#include "host/recorder.h"
#include "host/signals.h"
#include "pc/machine.h"

namespace host {

// What every host does around the program: presses the scripted keys and moves the scripted joystick at their
// times, puts a gamepad's sticks on the game port, saves the screenshots asked for, and ends the program the
// orderly way when asked to (by --quit-after, the script's QUIT, a signal, or the host itself). A script with stick
// words has its joystick plugged in from the start, at rest. With a recorder, every key and move of the joystick
// that the game is given, and the quit, go into the recording; while a recording is replayed, the keys the player
// types and a gamepad are not given to the game.
class Session {
 public:
  // `program` names the program in messages.
  Session(pc::Machine& machine, const Options& options, std::string_view program, Recorder* recorder = nullptr);

  // From now on the clock runs fast and ESC is pressed whenever the keyboard buffer is empty, until the
  // program has ended. The joystick's buttons are let go and stay up, so that nothing waits for them or starts
  // a game by them.
  void Quit();
  bool Quitting() const { return quitting_; }

  // A key the player typed, into the keyboard buffer.
  void Type(uint16_t key);
  // Puts the sticks of a gamepad on the game port, as they are now; after the quit its buttons stay up.
  void FromPad(const pc::Sticks& sticks);

  // Emulated time of the last scripted key, stick word, screenshot or quit, 0 without any.
  uint64_t LastScriptedUs() const { return lastScriptedUs_; }

  // Called at the machine's host poll: takes a quit signal.
  void Poll();

  // Tells the user something on standard error, in a line that starts with the program's name.
  void Tell(std::string_view message) const;

  static constexpr uint64_t kEscapeInterval = 100'000;  // microseconds between two presses of the quit

 private:
  void PressEscape();
  void Press(uint16_t key);
  void SetSticks(const pc::Sticks& sticks);
  void MoveStick(const ScriptedStick& move);

  pc::Machine& machine_;
  std::string program_;
  QuitSignals signals_;
  bool quitting_ = false;
  Recorder* recorder_;
  bool replaying_;
  uint64_t lastScriptedUs_ = 0;
};

}  // namespace host
