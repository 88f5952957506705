#include "host/terminal/terminal_host.h"

#include <algorithm>
#include <utility>

#include "host/key_codes.h"
#include "host/shown_picture.h"

namespace host {
namespace {

// DECRQM: does the terminal know mode 2026, synchronized output? The answer comes with the keys.
constexpr std::string_view kAskForSynchronizedOutput = "\x1b[?2026$p";
constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";

void AppendTooSmall(const Tty::Size& size, std::string& out) {
  out += "\x1b[H";
  out += "The picture needs a terminal of " + std::to_string(HalfBlockRenderer::kColumns) + " x " +
         std::to_string(HalfBlockRenderer::kRows) + " characters; this one has " + std::to_string(size.columns) +
         " x " + std::to_string(size.rows) + ".\r\n";
  out += "Please make the window larger or its font smaller. The game is paused meanwhile.";
}

}  // namespace

TerminalHost::TerminalHost(Session& session, pc::Display& display, const TerminalSetup& setup)
    : session_(session),
      machine_(session.machine()),
      display_(display),
      tty_(setup.input, setup.output),
      size_(tty_.WindowSize()),
      keyboard_(tty_.RawInput() ? setup.input : -1),
      pad_(setup.pad),
      sleep_(setup.sleep),
      renderer_(setup.colors),
      hold_(session, setup.sound, nullptr) {
  if (tty_.RawInput() && setup.askForSynchronizedOutput) tty_.Write(kAskForSynchronizedOutput);
  if (pad_ != nullptr) session_.FromPad(pad_->Sticks());
}

void TerminalHost::Poll() {
  session_.Poll();
  if (tty_.TakeChanges()) FollowTerminal();
  const bool picture = display_.ShowsPicture();
  if (picture != tty_.PictureShown()) {
    tty_.ShowPicture(picture);
    cleared_ = false;
    pacer_.Hurry();
  }
  // The player would not see what goes on, nor what the keys typed meanwhile do.
  if (picture && !Fits()) HoldForPause();
  if (std::exchange(keysCame_, false) || machine_.options().hostClock() >= nextKeys_) TakeKeys();
  TakePad();
  if (picture) DrawWhenDue(machine_.clock().Now());
}

void TerminalHost::Sleep(std::chrono::microseconds duration) {
  // Keys that came in the last sleep (or while the program was busy before it) and a move of the pad end the
  // sleep before it begins.
  if ((std::exchange(keysCame_, false) && TakeKeys()) || TakePad()) return;
  // While the program waits, its time goes on with the host's: a frame that comes due meanwhile is drawn in the
  // sleep, which then lasts until the frame after it, never less: the wait may be over before the screen can
  // take the frame.
  if (tty_.PictureShown()) {
    const uint64_t reached = machine_.clock().Reached();
    DrawWhenDue(reached);
    duration = std::min(duration, pacer_.Wait(reached, machine_.options().hostClock()));
  }
  duration = Gamepad::LongestSleep(pad_, duration);
  if (sleep_) {
    sleep_(duration);
  } else {
    keysCame_ = keyboard_.Wait(duration);
  }
}

void TerminalHost::DrawWhenDue(uint64_t now) {
  if (pacer_.Due(now, machine_.options().hostClock(), display_.RefreshRate())) Draw();
}

void TerminalHost::ReadKeys() {
  Decoded decoded;
  keyboard_.Read(decoded);
  typed_.insert(typed_.end(), decoded.keys.begin(), decoded.keys.end());
  if (decoded.synchronizedOutput) synchronized_ = *decoded.synchronizedOutput;
}

bool TerminalHost::TakeKeys() {
  nextKeys_ = machine_.options().hostClock() + kKeysInterval;
  ReadKeys();
  const bool taken = !typed_.empty();
  while (!typed_.empty()) {
    const uint16_t key = typed_.front();
    typed_.pop_front();
    // The pause key is never the game's; without the picture there is nothing to pause over.
    if (key == keys::kPauseKey) {
      if (tty_.PictureShown()) HoldForPause();
    } else {
      session_.Type(key);
    }
  }
  return taken;
}

bool TerminalHost::TakePad() {
  if (pad_ == nullptr || !pad_->Pump()) return false;
  session_.FromPad(pad_->Sticks());
  return true;
}

void TerminalHost::FollowTerminal() {
  size_ = tty_.WindowSize();
  cleared_ = false;
  pacer_.Hurry();
}

bool TerminalHost::Fits() const {
  return !size_ || (size_->columns >= HalfBlockRenderer::kColumns && size_->rows >= HalfBlockRenderer::kRows);
}

void TerminalHost::Draw() {
  frame_.clear();
  const bool fits = Fits();
  if (!cleared_) {
    frame_ += "\x1b[0m\x1b[2J";
    renderer_.Forget();
    drawnChanges_.reset();
    noteShown_ = false;
    if (!fits) AppendTooSmall(*size_, frame_);
    cleared_ = true;
  }
  // In the middle of a larger window.
  const int row = size_ ? (size_->rows - HalfBlockRenderer::kRows) / 2 : 0;
  const int column = size_ ? (size_->columns - HalfBlockRenderer::kColumns) / 2 : 0;
  // Only a picture that may have changed is read again.
  const uint64_t changes = display_.PictureChanges();
  if (fits && changes != drawnChanges_) {
    drawnChanges_ = changes;
    display_.RenderGrid(grid_);
    const size_t before = frame_.size();
    renderer_.Frame(grid_, row, column, frame_);
    if (frame_.size() != before) noteShown_ = false;
  }
  if (fits && !note_.empty() && !noteShown_) {
    renderer_.Note(note_, noteRow_ * HalfBlockRenderer::kRows / ShownPicture::kNoteRows, row, column, frame_);
    noteShown_ = true;
  }
  if (frame_.empty()) return;
  if (synchronized_) {
    frame_.insert(0, kBeginUpdate);
    frame_ += kEndUpdate;
  }
  tty_.Write(frame_);
}

void TerminalHost::HoldForPause() {
  const Hold::Window held{
      .showNote =
          [this](std::string_view note, int row) {
            note_ = note;
            noteRow_ = row;
            noteShown_ = false;
            Draw();
          },
      .look =
          [this](std::chrono::milliseconds longest) {
            keyboard_.Wait(longest);
            const bool seen = Fits();
            if (tty_.TakeChanges()) FollowTerminal();
            ReadKeys();
            // No key typed while the picture could not be seen goes on with the game; once it is there again, the
            // next key ends the pause and is not the game's.
            if (!seen || !Fits()) {
              typed_.clear();
            } else if (!typed_.empty()) {
              typed_.pop_front();
              hold_.End();
            }
            Draw();
          },
  };
  if (!hold_.Run(Hold::Why::pause, held)) return;
  // The next frame draws the picture again where the note was.
  note_ = {};
  drawnChanges_.reset();
  pacer_.Hurry();
}

}  // namespace host
