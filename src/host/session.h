#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/command_line.h"
#include "host/signals.h"
#include "pc/machine.h"

namespace host {

// What every host does around the program: presses the scripted keys and moves the scripted joystick at their
// times, puts a gamepad's sticks on the game port, saves the screenshots asked for, and ends the program the
// orderly way when asked to (by --quit-after, a signal, or the host itself). A script with stick words has its
// joystick plugged in from the start, at rest.
class Session {
 public:
  // `program` names the program in messages.
  Session(pc::Machine& machine, const Options& options, std::string_view program);

  // From now on the clock runs fast and ESC is pressed whenever the keyboard buffer is empty, until the
  // program has ended. The joystick's buttons are let go and stay up, so that nothing waits for them or starts
  // a game by them.
  void Quit();
  bool Quitting() const { return quitting_; }

  // Puts the sticks of a gamepad on the game port, as they are now; after the quit its buttons stay up.
  void FromPad(const pc::Sticks& sticks);

  // Emulated time of the last scripted key or screenshot, 0 without any.
  uint64_t LastScriptedMs() const { return lastScriptedMs_; }

  // Called at the machine's host poll: takes a quit signal.
  void Poll();

  // Tells the user something on standard error, in a line that starts with the program's name.
  void Tell(std::string_view message) const;

  static constexpr uint64_t kEscapeInterval = 100'000;  // microseconds between two presses of the quit

 private:
  void PressEscape();
  void MoveStick(const ScriptedStick& move);

  pc::Machine& machine_;
  std::string program_;
  QuitSignals signals_;
  bool quitting_ = false;
  uint64_t lastScriptedMs_ = 0;
};

// The files the host writes for the user beside the program's own: the trace, the screenshots, and whatever else
// a run is asked to save. One that cannot be written is told in one line that names it and the error; the run
// goes on to its orderly quit and then ends with kWriteFailed instead of the program's code. While a HostFiles
// exists it keeps that account for the run.
class HostFiles {
 public:
  HostFiles();
  ~HostFiles();
  HostFiles(const HostFiles&) = delete;
  HostFiles& operator=(const HostFiles&) = delete;

  // The code the run ends with, `programCode` unless a file was not saved.
  int ExitCode(int programCode) const { return failed_ ? kWriteFailed : programCode; }

  // Tells that `file`, which is `what` ("the trace"), was not saved because of `error`, and puts it on the
  // account of the run.
  static void NotSaved(std::string_view program, std::string_view what, const std::filesystem::path& file,
                       std::string_view error);

  static constexpr int kWriteFailed = 74;

 private:
  HostFiles* outer_;
  bool failed_ = false;
};

// A file of the host's that is written a piece at a time, such as the trace. The pieces are held back and
// written in large blocks; the first write that fails is told (HostFiles::NotSaved) and the rest is dropped.
class OutputFile {
 public:
  // Creates `file` anew, or replaces what is there; OpenError says why it could not.
  OutputFile(std::string_view program, std::string_view what, std::filesystem::path file);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Empty when the file is open.
  const std::string& OpenError() const { return openError_; }

  void Write(std::string_view bytes);
  // Writes what is held back, then `bytes` over what the file has from `offset` on; for a file that can seek.
  void Overwrite(uint64_t offset, std::string_view bytes);
  // Writes what is held back and closes the file; nothing is written after it.
  void Close();

  // Whether the file can be written at any place, which a pipe cannot.
  bool Seekable() const { return seekable_; }

  static constexpr size_t kBlock = 64 * 1024;

 private:
  void WriteHeldBack();
  // Writes `bytes` at the end of what was written, or at `offset`; a failure is told and closes the file.
  void Put(std::string_view bytes, std::optional<uint64_t> offset);
  void Fail(int error);

  std::string program_;
  std::string what_;
  std::filesystem::path file_;
  std::string openError_;
  int fd_ = -1;
  bool seekable_ = false;
  std::string heldBack_;
};

}  // namespace host
