#include "host/terminal/terminal_host.h"

#include <algorithm>

namespace host {
namespace {

using std::chrono::steady_clock;

// DECRQM: does the terminal know mode 2026, synchronized output? The answer comes with the keys.
constexpr std::string_view kAskForSynchronizedOutput = "\x1b[?2026$p";
constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";

void AppendTooSmall(const Tty::Size& size, std::string& out) {
  out += "\x1b[H";
  out += "The picture needs a terminal of " + std::to_string(HalfBlockRenderer::kColumns) + " x " +
         std::to_string(HalfBlockRenderer::kRows) + " characters; this one has " + std::to_string(size.columns) +
         " x " + std::to_string(size.rows) + ".\r\n";
  out += "Please make the window larger or its font smaller. The game goes on meanwhile.";
}

}  // namespace

TerminalHost::TerminalHost(Session& session, pc::Display& display, const TerminalSetup& setup)
    : session_(session),
      machine_(session.machine()),
      display_(display),
      tty_(setup.input, setup.output),
      keyboard_(tty_.RawInput() ? setup.input : -1),
      pad_(setup.pad),
      renderer_(setup.colors) {
  if (tty_.RawInput() && setup.askForSynchronizedOutput) tty_.Write(kAskForSynchronizedOutput);
  if (pad_ != nullptr) session_.FromPad(pad_->Sticks());
}

void TerminalHost::Poll() {
  session_.Poll();
  if (tty_.TakeChanges()) {
    cleared_ = false;
    pacer_.Hurry();
  }
  TakeKeys();
  TakePad();
  const bool picture = display_.ShowsPicture();
  if (picture != tty_.PictureShown()) {
    tty_.ShowPicture(picture);
    cleared_ = false;
    pacer_.Hurry();
  }
  if (picture && pacer_.Due(machine_.clock().Now(), steady_clock::now(), display_.RefreshRate())) Draw();
}

void TerminalHost::Sleep(std::chrono::microseconds duration) {
  // A move of the pad while the program was busy ends the sleep before it begins, as a key typed meanwhile does.
  if (TakePad()) return;
  if (tty_.PictureShown()) duration = std::min(duration, pacer_.Wait(machine_.clock().Now(), steady_clock::now()));
  keyboard_.Wait(Gamepad::LongestSleep(pad_, duration));
}

void TerminalHost::TakeKeys() {
  Decoded decoded;
  keyboard_.Read(decoded);
  for (const uint16_t key : decoded.keys) session_.Type(key);
  if (decoded.synchronizedOutput) synchronized_ = *decoded.synchronizedOutput;
}

bool TerminalHost::TakePad() {
  if (pad_ == nullptr || !pad_->Pump()) return false;
  session_.FromPad(pad_->Sticks());
  return true;
}

void TerminalHost::Draw() {
  frame_.clear();
  const auto size = tty_.WindowSize();
  const bool fits = !size || (size->columns >= HalfBlockRenderer::kColumns && size->rows >= HalfBlockRenderer::kRows);
  if (!cleared_) {
    frame_ += "\x1b[0m\x1b[2J";
    renderer_.Forget();
    drawnChanges_.reset();
    if (!fits) AppendTooSmall(*size, frame_);
    cleared_ = true;
  }
  // Only a picture that may have changed is read again.
  const uint64_t changes = display_.PictureChanges();
  if (fits && changes != drawnChanges_) {
    drawnChanges_ = changes;
    display_.RenderGrid(grid_);
    // In the middle of a larger window.
    const int row = size ? (size->rows - HalfBlockRenderer::kRows) / 2 : 0;
    const int column = size ? (size->columns - HalfBlockRenderer::kColumns) / 2 : 0;
    renderer_.Frame(grid_, row, column, frame_);
  }
  if (frame_.empty()) return;
  if (synchronized_) {
    frame_.insert(0, kBeginUpdate);
    frame_ += kEndUpdate;
  }
  tty_.Write(frame_);
}

}  // namespace host
