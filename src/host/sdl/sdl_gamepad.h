#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "host/gamepad.h"
#include "host/sdl/sdl_library.h"
#include "pc/devices/game_port.h"

namespace host {

// The first game controller that SDL knows, as the game port's two joysticks: the left stick is joystick A,
// the d-pad pushing it to the end of its way over whatever the stick says, with A and B for its buttons; the
// right stick is joystick B, with X and Y. A pad that is plugged in is taken when there is none; when it goes,
// the next one there is takes its place, or the sticks read as none.
class SdlGamepad final : public Gamepad {
 public:
  explicit SdlGamepad(SdlLibrary& sdl);
  SdlGamepad(const SdlGamepad&) = delete;
  SdlGamepad& operator=(const SdlGamepad&) = delete;

  // Where the pad's sticks and buttons are now; no stick at all without a pad.
  const pc::Sticks& Sticks() const override { return sticks_; }

  // An event of SDL's, for a host that reads them itself: answers whether the sticks have changed with it.
  bool Handle(const SDL_Event& event);
  // Takes all of SDL's events, for a host that has none of its own: answers whether the sticks have changed.
  bool Pump() override;
  // Whether SDL's events are to be read for the pad now: always while one is plugged in; without one when SDL
  // has events waiting (a virtual pad plugged in), else at every kPlugLooks-th look, which is often enough to
  // find a pad plugged in and spares the system calls of reading the events at every sleep.
  bool LookDue();
  static constexpr int kPlugLooks = 64;

  // A stick's place on the axis, from SDL's -32768..32767 to -1..+1, at rest at 0.
  static double Position(int16_t value);

 private:
  struct CloseController {
    void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
  };

  // Lets go of a pad that has gone, and takes the first there is when it has none.
  void FollowPlugs();
  // Reads the pad; answers whether anything moved.
  bool Read();

  std::unique_ptr<SDL_GameController, CloseController> controller_;
  pc::Sticks sticks_;
  int looks_ = 0;  // without a pad, since SDL's events were last read
};

}  // namespace host
