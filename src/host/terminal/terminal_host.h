#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "host/frame_pacer.h"
#include "host/gamepad.h"
#include "host/host.h"
#include "host/session.h"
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
  Gamepad* pad = nullptr;  // the gamepad that is the joystick, when there is one
};

// Shows the picture of `display` in the terminal as half blocks, on the alternate screen while the display
// shows it, and takes the keys from the terminal and the sticks from the gamepad. The console lines go to the
// normal screen, as ever.
class TerminalHost final : public Host {
 public:
  TerminalHost(Session& session, pc::Display& display, const TerminalSetup& setup);

  void Poll() override;
  void Sleep(std::chrono::microseconds duration) override;

  // The least time between two frames: faster than a screen refreshes is lost on the person watching.
  static constexpr auto kShortestFrame = std::chrono::microseconds(1'000'000 / 60);

 private:
  void TakeKeys();
  // Answers whether the gamepad's sticks have moved.
  bool TakePad();
  void Draw();

  Session& session_;
  pc::Machine& machine_;
  pc::Display& display_;
  Tty tty_;
  TerminalKeyboard keyboard_;
  Gamepad* pad_;
  HalfBlockRenderer renderer_;
  FramePacer pacer_{kShortestFrame};
  pc::PictureGrid grid_;
  bool synchronized_ = false;
  bool cleared_ = false;  // the alternate screen was cleared for the present size of the window
  std::optional<uint64_t> drawnChanges_;  // the display's count of changes at the picture drawn
  std::string frame_;
};

}  // namespace host
