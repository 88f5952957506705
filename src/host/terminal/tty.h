#pragma once

#include <optional>
#include <string_view>

#include "host/signals.h"

namespace host {

// The terminal while a host uses it. When its input is a terminal, key presses come raw: no echo, no waiting
// for a whole line (Ctrl+C and Ctrl+Z still act, through their signals). While the picture shows, the terminal
// is on its alternate screen with the cursor hidden; the normal screen, where the console lines go, comes back
// when the picture goes. All of it is put back when the Tty goes, and also when the process dies of a signal
// or stops. One Tty at a time.
class Tty {
 public:
  Tty(int input, int output);
  ~Tty();
  Tty(const Tty&) = delete;
  Tty& operator=(const Tty&) = delete;

  bool RawInput() const;

  void ShowPicture(bool shown);
  bool PictureShown() const;

  // Writes all of `bytes`, in one write as far as the terminal takes it.
  void Write(std::string_view bytes) const;

  struct Size {
    int columns = 0;
    int rows = 0;
  };
  std::optional<Size> WindowSize() const;

  // Back after a stop: raw input and the alternate screen as they were before it (the terminal has been the
  // shell's meanwhile). True when the process was stopped or the window changed its size since the last call:
  // the screen must then be drawn anew.
  bool TakeChanges();

  // What the process leaves the terminal with when the picture shows: the end of a synchronized update, the
  // colours, the cursor and the normal screen.
  static constexpr std::string_view kLeavePicture = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
  static constexpr std::string_view kEnterPicture = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";

 private:
  void Resume();

  int output_;
  TerminalSignals signals_;
};

}  // namespace host
