/*
 * Runs the script of a session as callbacks on the machine's clock, and writes host files with an
 * account of those that failed. The Session constructor schedules everything up front; a signal
 * seen in Poll, or the scheduled quit, leads to Quit, which keeps pressing ESC through the same
 * clock. OutputFile collects bytes and reports a failure through HostFiles, whose current instance
 * is reached by a file-wide pointer.
 */
#include "host/session.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/key_codes.h"
#include "host/png_writer.h"

namespace host {
namespace {

// The account of the run, while there is one.
HostFiles* runFiles = nullptr;

void TellUser(std::string_view program, std::string_view message) {
  std::fprintf(stderr, "%.*s: %.*s\n", int(program.size()), program.data(), int(message.size()), message.data());
}

}  // namespace

Session::Session(pc::Machine& machine, const Options& options, std::string_view program)
    : machine_(machine), program_(program) {
  for (const ScriptedKey& scripted : options.keys) {
    // Script times are milliseconds and the clock counts microseconds: 1500 becomes 1,500,000. The
    // callback holds `this`, so the session must stay in place while the machine can still run it.
    machine_.At(scripted.timeMs * 1000, [this, key = scripted.key] { machine_.keyboard().Push(key); });
    lastScriptedMs_ = std::max(lastScriptedMs_, scripted.timeMs);
  }
  const bool joystick = options.joystick != Joystick::none && !options.sticks.empty();
  if (joystick) machine_.gamePort().Set(pc::Sticks::AtRest());
  for (const ScriptedStick& move : options.sticks) {
    if (joystick) machine_.At(move.timeMs * 1000, [this, move] { MoveStick(move); });
    // Counted even when the joystick is switched off and the move is not scheduled.
    lastScriptedMs_ = std::max(lastScriptedMs_, move.timeMs);
  }
  for (const Screenshot& screenshot : options.screenshots) {
    machine_.At(screenshot.timeMs * 1000, [this, file = screenshot.file] {
      pc::Raster raster;
      machine_.display().Render(raster);
      if (const std::string error = WritePng(file, raster); !error.empty()) {
        HostFiles::NotSaved(program_, "the screenshot", file, error);
      }
    });
    lastScriptedMs_ = std::max(lastScriptedMs_, screenshot.timeMs);
  }
  if (options.quitAfterMs) machine_.At(*options.quitAfterMs * 1000, [this] { Quit(); });
}

void Session::Quit() {
  // A second call would start a second chain of ESC presses beside the first.
  if (quitting_) return;
  quitting_ = true;
  machine_.clock().SetMode(pc::ClockMode::fast);
  pc::Sticks sticks = machine_.gamePort().Get();
  sticks.buttons = {};
  machine_.gamePort().Set(sticks);
  PressEscape();
}

void Session::FromPad(const pc::Sticks& sticks) {
  pc::Sticks onPort = sticks;
  if (quitting_) onPort.buttons = {};
  machine_.gamePort().Set(onPort);
}

// A joystick pulled out comes back at rest with the next stick word, before that word moves it.
void Session::MoveStick(const ScriptedStick& move) {
  if (quitting_) return;
  pc::Sticks sticks = machine_.gamePort().Get();
  if (move.kind == ScriptedStick::Kind::unplug) {
    // Sticks without a value on the first axis mean that no joystick is plugged in; the branch
    // below tests for just that.
    sticks = {};
  } else if (!sticks.axes[0]) {
    sticks = pc::Sticks::AtRest();
  }
  switch (move.kind) {
    case ScriptedStick::Kind::axis:
      sticks.axes[move.number] = move.position;
      break;
    case ScriptedStick::Kind::press:
    case ScriptedStick::Kind::release:
      sticks.buttons[move.number] = move.kind == ScriptedStick::Kind::press;
      break;
    case ScriptedStick::Kind::unplug:
      break;
  }
  machine_.gamePort().Set(sticks);
}

void Session::PressEscape() {
  // Pushing only into an empty buffer keeps presses from piling up while the program is not
  // reading keys. Each call then schedules the next, 100,000 microseconds of emulated time later.
  if (machine_.keyboard().Empty()) machine_.keyboard().Push(keys::kEscape);
  machine_.At(machine_.clock().Now() + kEscapeInterval, [this] { PressEscape(); });
}

void Session::Poll() {
  if (signals_.Take()) Quit();
}

void Session::Tell(std::string_view message) const { TellUser(program_, message); }

// Accounts nest: the newest one takes the failures, and its destructor puts back the one before,
// so they must end in reverse order.
HostFiles::HostFiles() : outer_(runFiles) { runFiles = this; }

HostFiles::~HostFiles() { runFiles = outer_; }

void HostFiles::NotSaved(std::string_view program, std::string_view what, const std::filesystem::path& file,
                         std::string_view error) {
  TellUser(program, std::string(what) + " " + Quoted(file.native()) + " was not saved: " + std::string(error));
  if (runFiles != nullptr) runFiles->failed_ = true;
}

OutputFile::OutputFile(std::string_view program, std::string_view what, std::filesystem::path file)
    : program_(program), what_(what), file_(std::move(file)) {
  fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    openError_ = std::strerror(errno);
    return;
  }
  seekable_ = ::lseek(fd_, 0, SEEK_CUR) >= 0;
}

OutputFile::~OutputFile() { Close(); }

void OutputFile::Write(std::string_view bytes) {
  if (fd_ < 0) return;
  heldBack_ += bytes;
  // The whole buffer goes out, not just one block: 65,000 bytes held and 1,000 more are written as
  // 66,000.
  if (heldBack_.size() >= kBlock) WriteHeldBack();
}

void OutputFile::Overwrite(uint64_t offset, std::string_view bytes) {
  if (fd_ < 0) return;
  // The bytes to be replaced may still be held back; written later, they would land at the end and
  // the file would be out of order.
  WriteHeldBack();
  Put(bytes, offset);
}

void OutputFile::Close() {
  if (fd_ < 0) return;
  WriteHeldBack();
  // The write above may have failed and closed the file already, hence the second test. Setting
  // fd_ to -1 makes a further Close, such as the destructor's, do nothing.
  if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0) Fail(errno);
}

void OutputFile::WriteHeldBack() {
  Put(heldBack_, std::nullopt);
  heldBack_.clear();
}

void OutputFile::Put(std::string_view bytes, std::optional<uint64_t> offset) {
  // One call may take only part of the bytes: after 4,096 of 10,000 the loop goes on with the
  // remaining 5,904, and a given offset moves along. pwrite leaves the file position alone, so
  // later appends still go to the end.
  while (fd_ >= 0 && !bytes.empty()) {
    const ssize_t written = offset ? ::pwrite(fd_, bytes.data(), bytes.size(), off_t(*offset))
                                   : ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write of zero bytes sets no errno, so it is reported as EIO; going round again could
      // loop forever.
      Fail(written < 0 ? errno : EIO);
      ::close(std::exchange(fd_, -1));
      return;
    }
    bytes.remove_prefix(size_t(written));
    if (offset) *offset += uint64_t(written);
  }
}

void OutputFile::Fail(int error) { HostFiles::NotSaved(program_, what_, file_, std::strerror(error)); }

}  // namespace host
