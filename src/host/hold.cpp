#include "host/hold.h"

#include "host/shown_picture.h"

namespace host {
namespace {

constexpr int kPausedRow = 12;
constexpr int kEndRow = ShownPicture::kNoteRows - 1;

}  // namespace

bool Hold::Run(Why why, const Window& window) {
  if (why_ || session_.Quitting()) return false;
  why_ = why;
  if (sound_ != nullptr) sound_->Hold();
  if (why == Why::pause) {
    window.showNote(" PAUSED ", kPausedRow);
  } else {
    window.showNote(" The program has ended: press a key to close the window ", kEndRow);
  }
  while (why_) {
    session_.Poll();
    // A key typed in the terminal ends the hold too, and is not the game's either.
    if (session_.Quitting() || (otherKeys_ != nullptr && !otherKeys_->Read().empty())) break;
    window.look(kLookInterval);
  }
  why_.reset();
  session_.machine().clock().Reanchor();
  return true;
}

}  // namespace host
