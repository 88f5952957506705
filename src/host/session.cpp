/*
 * Turns the script, the player's input and the quit into callbacks that the machine runs at
 * emulated times. Keys go through Give and stick moves through SetSticks, which record what they
 * deliver. quitAsked_ is set as soon as Quit is called, quitting_ only when the scheduled quit
 * runs. The callbacks hold `this`, so the session must outlive the ones still waiting in the
 * machine.
 */
#include "host/session.h"

#include <algorithm>
#include <utility>

#include "host/key_codes.h"
#include "host/output_file.h"
#include "host/user_text.h"

namespace host {

Session::Session(pc::Machine& machine, const Options& options, std::string_view program, Recorder* recorder,
                 PictureWriter writePicture, Volume* volume, bool takeSignals)
    : machine_(machine),
      options_(options),
      program_(program),
      recorder_(recorder),
      replaying_(!options.recordedWith.empty()),
      writePicture_(std::move(writePicture)),
      volume_(volume) {
  if (takeSignals) signals_.emplace();
  for (const ScriptedKey& scripted : options.keys) {
    Give(scripted.timeUs, scripted.key);
    lastScriptedUs_ = std::max(lastScriptedUs_, scripted.timeUs);
  }
  const bool joystick = options.joystick != Joystick::none && !options.sticks.empty();
  // Put on the port directly, not through SetSticks, so the joystick's resting start is not
  // recorded as a move.
  if (joystick) machine_.gamePort().Set(pc::Sticks::AtRest());
  for (const ScriptedStick& move : options.sticks) {
    if (joystick) machine_.At(move.timeUs, [this, move] { MoveStick(move); });
    lastScriptedUs_ = std::max(lastScriptedUs_, move.timeUs);
  }
  for (const Screenshot& screenshot : options.screenshots) {
    if (writePicture_) machine_.At(screenshot.timeMs * 1000, [this, file = screenshot.file] { SaveScreenshot(file); });
    lastScriptedUs_ = std::max(lastScriptedUs_, screenshot.timeMs * 1000);
  }
  if (options.quitAtUs) {
    QuitAt(*options.quitAtUs);
    lastScriptedUs_ = std::max(lastScriptedUs_, *options.quitAtUs);
  }
}

void Session::SaveScreenshot(const std::filesystem::path& file) const {
  pc::Raster raster;
  machine_.display().Render(raster);
  if (const std::string error = writePicture_(file, raster); !error.empty()) {
    HostFiles::NotSaved(program_, "the screenshot", file, error);
  }
}

void Session::Quit() {
  // The first call finds false and goes on; later ones, such as a second signal, schedule nothing
  // more.
  if (std::exchange(quitAsked_, true)) return;
  QuitAt(machine_.InputTime());
}

void Session::QuitAt(uint64_t time) {
  machine_.At(time, [this, time] {
    // A scripted quit and one asked for can both be waiting. The first to run does the work; a
    // second would record QUIT again and start another chain of ESC presses.
    if (quitting_) return;
    Record(time, {"QUIT"});
    quitting_ = true;
    machine_.clock().SetMode(pc::ClockMode::fast);
    // Only the buttons are cleared; the axes stay where they were.
    pc::Sticks sticks = machine_.gamePort().Get();
    sticks.buttons = {};
    machine_.gamePort().Set(sticks);
    PressEscape();
  });
}

void Session::Type(uint16_t key) {
  if (volume_ != nullptr && volume_->TakeKey(key)) return;
  if (!replaying_) Give(machine_.InputTime(), key);
}

void Session::FromPad(const pc::Sticks& sticks) {
  // fromPad_ is empty at first, so the first state is passed on whatever it is; after that only a
  // change is.
  if (replaying_ || sticks == fromPad_) return;
  fromPad_ = sticks;
  const uint64_t time = machine_.InputTime();
  machine_.At(time, [this, time, sticks] {
    pc::Sticks onPort = sticks;
    // Tested when the callback runs, as the quit may have begun since it was scheduled.
    if (quitting_) onPort.buttons = {};
    SetSticks(time, onPort);
  });
}

void Session::Give(uint64_t time, uint16_t key) {
  machine_.At(time, [this, time, key] {
    Record(time, {KeyWord(key)});
    machine_.keyboard().Push(key);
  });
}

void Session::SetSticks(uint64_t time, const pc::Sticks& sticks) {
  // What the quit does to the joystick is the quit's, which a replay does again.
  if (!quitting_) Record(time, StickWords(machine_.gamePort().Get(), sticks));
  machine_.gamePort().Set(sticks);
}

void Session::Record(uint64_t time, const std::vector<std::string>& words) {
  if (recorder_ != nullptr) recorder_->Record(time, words);
}

// A joystick pulled out comes back at rest with the next stick word, before that word moves it.
void Session::MoveStick(const ScriptedStick& move) {
  // Scripted moves that fall after the quit are dropped, so none can press a button again.
  if (quitting_) return;
  pc::Sticks sticks = machine_.gamePort().Get();
  if (move.kind == ScriptedStick::Kind::unplug) {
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
      // True for a press, false for a release.
      sticks.buttons[move.number] = move.kind == ScriptedStick::Kind::press;
      break;
    case ScriptedStick::Kind::unplug:
      break;
  }
  SetSticks(move.timeUs, sticks);
}

void Session::PressEscape() {
  // A key still waiting is left for the program to read first, so presses do not pile up in the
  // buffer.
  if (machine_.keyboard().Empty()) machine_.keyboard().Push(keys::kEscape);
  // Each call schedules the next, at most ten presses in an emulated second, and nothing here ends
  // the chain.
  machine_.At(machine_.clock().Now() + kEscapeInterval, [this] { PressEscape(); });
}

void Session::Poll() {
  if (signals_ && signals_->Take()) Quit();
}

void Session::Tell(std::string_view message) const { TellUser(program_, message); }

}  // namespace host
