#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "host/recorder.h"
#include "host/signals.h"
#include "host/volume.h"
#include "pc/machine.h"

namespace host {

// Saves a picture in a file, as a screenshot: answers an empty string, or why the file could not be written.
using PictureWriter = std::function<std::string(const std::filesystem::path& file, const pc::Raster& picture)>;

// What every host does around the program: presses the scripted keys and moves the scripted joystick at their
// times, puts a gamepad's sticks on the game port, saves the screenshots asked for, and ends the program the
// orderly way when asked to (by --quit-after, the script's QUIT, a signal, or the host itself). A script with stick
// words has its joystick plugged in from the start, at rest. With a recorder, every key and move of the joystick
// that the game is given, and the quit, go into the recording; while a recording is replayed, the keys the player
// types and a gamepad are not given to the game.
class Session {
 public:
  // `program` names the program in messages; `writePicture` saves the screenshots (none are taken without it);
  // `volume` is what the volume keys turn (they are the game's without it). With `takeSignals` the process's quit
  // signals end the program the orderly way (QuitSignals) while the session lasts; a session in a process of
  // another's, as a front end's core is, leaves them to their owner.
  Session(pc::Machine& machine, const Options& options, std::string_view program, Recorder* recorder = nullptr,
          PictureWriter writePicture = {}, Volume* volume = nullptr, bool takeSignals = true);

  pc::Machine& machine() const { return machine_; }
  const Options& options() const { return options_; }
  const std::string& program() const { return program_; }

  // From the input time on (Machine::InputTime) the clock runs fast and ESC is pressed whenever the keyboard
  // buffer is empty, until the program has ended. The joystick's buttons are let go and stay up, so that nothing
  // waits for them or starts a game by them.
  void Quit();
  // The same at emulated time `time`.
  void QuitAt(uint64_t time);
  // Whether the quit has been asked for, or has begun.
  bool Quitting() const { return quitAsked_ || quitting_; }

  // The keys the player types and the sticks of a gamepad reach the program at the input time, which is also
  // the time they are recorded at: a key into the keyboard buffer, the sticks onto the game port as they are
  // now. After the quit the pad's buttons stay up. The volume keys are the host's: they turn the volume, also
  // while a recording is replayed, and never reach the program.
  void Type(uint16_t key);
  void FromPad(const pc::Sticks& sticks);

  // Emulated time of the last scripted key, stick word, screenshot or quit, 0 without any.
  uint64_t LastScriptedUs() const { return lastScriptedUs_; }

  // Called at the machine's host poll: takes a quit signal.
  void Poll();

  // Tells the user something on standard error, in a line that starts with the program's name.
  void Tell(std::string_view message) const;

  static constexpr uint64_t kEscapeInterval = 100'000;  // microseconds between two presses of the quit

 private:
  void SaveScreenshot(const std::filesystem::path& file) const;
  void PressEscape();
  // Puts `key` into the keyboard buffer at `time`.
  void Give(uint64_t time, uint16_t key);
  void SetSticks(uint64_t time, const pc::Sticks& sticks);
  void MoveStick(const ScriptedStick& move);
  void Record(uint64_t time, const std::vector<std::string>& words);

  pc::Machine& machine_;
  const Options& options_;
  std::string program_;
  std::optional<QuitSignals> signals_;
  bool quitAsked_ = false;
  bool quitting_ = false;
  Recorder* recorder_;
  bool replaying_;
  PictureWriter writePicture_;
  Volume* volume_;
  std::optional<pc::Sticks> fromPad_;  // the pad's sticks as last given
  uint64_t lastScriptedUs_ = 0;
};

}  // namespace host
