#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/frame_pacer.h"
#include "host/gamepad.h"
#include "host/hold.h"
#include "host/host.h"
#include "host/session.h"
#include "host/sound_output.h"
#include "host/terminal/colors.h"
#include "host/terminal/half_block_renderer.h"
#include "host/terminal/terminal_keyboard.h"
#include "host/terminal/tty.h"
#include "pc/display.h"
#include "pc/machine.h"

namespace host {

struct TerminalSetup {
  ColorMode colors = ColorMode::palette16;
  bool askForSynchronizedOutput = true;  // whether the terminal can be asked (the Linux console cannot)
  int input = STDIN_FILENO;
  int output = STDOUT_FILENO;
  Gamepad* pad = nullptr;         // the gamepad that is the joystick, when there is one
  SoundOutput* sound = nullptr;  // where the machine's sound goes, when it goes anywhere
  // How the host sleeps, which a test may stand in for; none: it waits for the terminal's keys.
  std::function<void(std::chrono::microseconds)> sleep = {};
};

// Shows the picture of `display` in the terminal as half blocks, on the alternate screen while the display
// shows it, and takes the keys from the terminal and the sticks from the gamepad. The console lines go to the
// normal screen, as ever.
//
// TAB (kPauseKey) pauses the game while the picture shows: the host holds the machine, whose clock stands
// still, the sound fades out, and a small "PAUSED" shows over the middle of the picture, until a key, which is
// not the game's. A terminal too small for the picture pauses the game too, and says so, until it is large
// enough: the picture comes back then with the note of the pause, and a key goes on.
class TerminalHost final : public Host {
 public:
  TerminalHost(Session& session, pc::Display& display, const TerminalSetup& setup);

  void Poll() override;
  void Sleep(std::chrono::microseconds duration) override;

  // The least time between two frames: faster than a screen refreshes is lost on the person watching.
  static constexpr auto kShortestFrame = std::chrono::microseconds(1'000'000 / 60);
  // How often the keys are read while the program runs without sleeping: a read costs a system call, and the
  // machine polls the host a thousand times a second and more. A key that comes in a sleep ends it and is read.
  static constexpr auto kKeysInterval = std::chrono::milliseconds(8);

 private:
  // Decodes what has come from the terminal into `typed_`.
  void ReadKeys();
  // Answers whether any key was taken.
  bool TakeKeys();
  // Draws a frame when one is due at emulated time `now`.
  void DrawWhenDue(uint64_t now);
  // Answers whether the gamepad's sticks have moved.
  bool TakePad();
  // After the terminal has changed: a stop, or a new size.
  void FollowTerminal();
  bool Fits() const;
  void Draw();
  void HoldForPause();

  Session& session_;
  pc::Machine& machine_;
  pc::Display& display_;
  Tty tty_;
  std::optional<Tty::Size> size_;  // the terminal's, where it tells it
  TerminalKeyboard keyboard_;
  std::deque<uint16_t> typed_;  // decoded and not yet taken
  bool keysCame_ = true;        // in the last sleep: they are read at the next look
  std::chrono::steady_clock::time_point nextKeys_{};
  Gamepad* pad_;
  std::function<void(std::chrono::microseconds)> sleep_;
  HalfBlockRenderer renderer_;
  FramePacer pacer_{kShortestFrame};
  pc::PictureGrid grid_;
  bool synchronized_ = false;
  bool cleared_ = false;  // the alternate screen was cleared for the present size of the window
  std::optional<uint64_t> drawnChanges_;  // the display's count of changes at the picture drawn
  std::string frame_;
  Hold hold_;
  std::string_view note_;  // over the picture while the machine is held
  int noteRow_ = 0;        // of the text screen's rows
  bool noteShown_ = false;
};

}  // namespace host
