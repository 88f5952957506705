/*
 * Keeps one snapshot of a controller's sticks and buttons, scaled for the game port. An SDL event
 * serves only as a sign to look: Read fetches the pad's whole state afresh and compares it with
 * the snapshot, so the event's own values go unused. Plugging events first settle which controller
 * is held.
 */
#include "host/sdl/sdl_gamepad.h"

#include <algorithm>
#include <array>

namespace host {
namespace {

// The game port's buttons 0 to 3: joystick A's two, then joystick B's.
constexpr std::array<SDL_GameControllerButton, 4> kPortButtons{SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                               SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};

pc::Sticks SticksOf(SDL_GameController* pad) {
  const auto axis = [pad](SDL_GameControllerAxis which) {
    return SdlGamepad::Position(SDL_GameControllerGetAxis(pad, which));
  };
  const auto down = [pad](SDL_GameControllerButton button) { return SDL_GameControllerGetButton(pad, button) != 0; };
  // Both ways of the d-pad at once leave it to the stick.
  const auto pushed = [&](SDL_GameControllerButton less, SDL_GameControllerButton more, SDL_GameControllerAxis stick) {
    // With neither direction pressed the two are equal as well, and the stick decides.
    if (down(less) == down(more)) return axis(stick);
    return down(less) ? -1.0 : 1.0;
  };
  pc::Sticks sticks{
      .axes = {pushed(SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX),
               pushed(SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY),
               axis(SDL_CONTROLLER_AXIS_RIGHTX), axis(SDL_CONTROLLER_AXIS_RIGHTY)},
      .buttons = {}};
  std::ranges::transform(kPortButtons, sticks.buttons.begin(), down);
  return sticks;
}

}  // namespace

SdlGamepad::SdlGamepad(SdlLibrary& sdl) {
  // Without SDL's game controllers there is never a pad: the sticks read as none.
  if (!sdl.StartGameControllers()) return;
  FollowPlugs();
  // What the pad did before it was opened counts from the start.
  SDL_GameControllerUpdate();
  Read();
}

bool SdlGamepad::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      FollowPlugs();
      return Read();
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      return Read();
    default:
      return false;
  }
}

bool SdlGamepad::LookDue() {
  // The counter rises only with neither a pad nor an event waiting: the 64th such look since the
  // last true answer is due.
  if (controller_ || SdlEventsWaiting() || ++looks_ >= kPlugLooks) {
    looks_ = 0;
    return true;
  }
  return false;
}

bool SdlGamepad::Pump() {
  if (!LookDue()) return false;
  bool changed = false;
  // Handle stands on the left of the "or" below, so that it still runs for each event once a
  // change is known.
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) changed = Handle(event) || changed;
  return changed;
}

// Each side has its own divisor so that both ends are reached exactly: -32768 gives -1 and 32767
// gives +1.
double SdlGamepad::Position(int16_t value) { return value < 0 ? value / 32768.0 : value / 32767.0; }

void SdlGamepad::FollowPlugs() {
  // Letting go comes first, so that the same call can find a successor. A controller that fails to
  // open leaves the pointer null, and the loop tries the next index.
  if (controller_ && SDL_GameControllerGetAttached(controller_.get()) == SDL_FALSE) controller_.reset();
  for (int index = 0; !controller_ && index < SDL_NumJoysticks(); ++index) {
    if (SDL_IsGameController(index) == SDL_TRUE) controller_.reset(SDL_GameControllerOpen(index));
  }
}

bool SdlGamepad::Read() {
  const pc::Sticks now = controller_ ? SticksOf(controller_.get()) : pc::Sticks{};
  if (now == sticks_) return false;
  sticks_ = now;
  return true;
}

}  // namespace host
