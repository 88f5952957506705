/*
 * Puts a terminal into raw input and onto the alternate screen, and undoes both from the
 * destructor or a signal handler. The saved settings and two flags live in one file-wide record,
 * which PutBack can reach without the object. A flag goes up before its change is made and comes
 * down after it is undone, so a signal in between may restore twice.
 */
#include "host/terminal/tty.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "host/terminal/write_all.h"

namespace host {
namespace {

// What a signal handler needs to put the terminal back: it cannot reach the Tty.
struct Restorable {
  int input = -1;
  int output = -1;
  termios saved{};
  volatile std::sig_atomic_t raw = 0;
  volatile std::sig_atomic_t picture = 0;
};
Restorable terminal;

// Async-signal-safe: write() and tcsetattr() only.
void PutBack() {
  // The interrupted code may be about to read errno, as WriteAll does after a failed write.
  const int error = errno;
  if (terminal.picture != 0) WriteAll(terminal.output, Tty::kLeavePicture);
  if (terminal.raw != 0) tcsetattr(terminal.input, TCSANOW, &terminal.saved);
  errno = error;
}

void MakeRaw() {
  termios raw = terminal.saved;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO | IEXTEN);
  // Enter arrives as 13, not turned into 10, and Ctrl+S and Ctrl+Q come as keys.
  raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(terminal.input, TCSANOW, &raw);
}

}  // namespace

Tty::Tty(int input, int output) : output_(output), signals_(PutBack) {
  terminal.input = input;
  terminal.output = output;
  terminal.picture = 0;
  terminal.raw = 0;
  if (isatty(input) && tcgetattr(input, &terminal.saved) == 0) {
    terminal.raw = 1;
    MakeRaw();
  }
}

Tty::~Tty() {
  PutBack();
  terminal.picture = 0;
  terminal.raw = 0;
}

bool Tty::RawInput() const { return terminal.raw != 0; }

bool Tty::PictureShown() const { return terminal.picture != 0; }

void Tty::ShowPicture(bool shown) {
  if (shown == PictureShown()) return;
  if (shown) {
    // Marked first: a signal in the middle of the switch puts the normal screen back all the same.
    terminal.picture = 1;
    Write(kEnterPicture);
  } else {
    Write(kLeavePicture);
    terminal.picture = 0;
  }
}

void Tty::Write(std::string_view bytes) const { WriteAll(output_, bytes); }

std::optional<Tty::Size> Tty::WindowSize() const {
  winsize size{};
  if (ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return Size{size.ws_col, size.ws_row};
}

bool Tty::TakeChanges() {
  const bool continued = signals_.TakeContinued();
  if (continued) Resume();
  // TakeResized stands first so that it is asked after a stop too.
  return signals_.TakeResized() || continued;
}

void Tty::Resume() {
  // PutBack leaves both flags as they were, so they still tell what to bring back.
  if (terminal.raw != 0) MakeRaw();
  if (terminal.picture != 0) Write(kEnterPicture);
}

}  // namespace host
