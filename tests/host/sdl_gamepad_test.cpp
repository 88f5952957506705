/*
 * Checks how a game controller becomes the two joysticks of the game port, with pads that SDL
 * simulates. A test moves a VirtualPad, calls SdlGamepad::Pump to take the movement in, and
 * compares Sticks() with the expected state; Pump's result tells whether that state changed. The
 * fixture starts SDL before a pad is made and stops it after the test's own pads are gone. The
 * last test needs no SDL, as it asks OpensGamepad about options alone.
 */
#include "host/sdl/sdl_gamepad.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {
namespace {

// A game controller of SDL's own making, with every axis and button a controller has, plugged in while it lives:
// the pad that nobody has to hold.
class VirtualPad {
 public:
  // The description starts zeroed, so what is not set here stays empty. SDL refuses one whose
  // version is not filled in. A failure is reported but does not stop the test; joystick_ is then
  // null and Unplug has nothing to do.
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "virtual pad";
    // Its axes and buttons are numbered as SDL numbers a controller's.
    joystick_ = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
  }
  ~VirtualPad() { Unplug(); }
  // A copy would hold the same SDL joystick and close it a second time.
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // Const, because the change happens inside SDL and not in this object, so that a Move can work
  // on a const pad. The tests call Pump before they look for the effect.
  void Set(SDL_GameControllerAxis axis, int16_t value) const { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  void Set(SDL_GameControllerButton button, bool down) const {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }

  // May be called more than once: the exchange leaves joystick_ null, so the destructor does
  // nothing after a test has pulled the pad out itself.
  void Unplug() {
    if (joystick_ == nullptr) return;
    // The id is read before the close, after which the pointer is no longer valid.
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(std::exchange(joystick_, nullptr));
    // Detached by its place in SDL's list, which the pads before it may have changed.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      // Instance ids are not shared between joysticks, so the loop finds one match at most and may
      // run on after the detach.
      if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

// SDL with its game controllers and its dummy video, and no pad of the machine's own in the way.
class SdlGamepadTest : public ::testing::Test {
 protected:
  // The hint has to be set before SDL starts its video, which picks the driver then. A failed
  // ASSERT or a skip in here keeps the test's body from running.
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    sdl.emplace();
    ASSERT_TRUE(sdl->StartGameControllers()) << SDL_GetError();
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a joystick plugged into this machine would be the first pad";
  }
  // Runs after the locals of the test's body are destroyed, so the pads are closed while SDL is
  // still up.
  void TearDown() override { sdl.reset(); }

  std::optional<SdlLibrary> sdl;
};

// How a case moves the pad from its rest.
using Move = std::function<void(const VirtualPad&)>;

// The expected state is the whole of both joysticks, so a case also fails when its move disturbs
// another axis or button.
struct MappingCase {
  std::string name;
  Move move;
  pc::Sticks expected;
};

// At rest means present and centred with no button down, unlike a default pc::Sticks{}, which
// stands for no joystick at all.
pc::Sticks Rest() { return pc::Sticks::AtRest(); }
// Axes 0 and 1 are the left stick's x and y, 2 and 3 the right stick's; left and up are negative.
pc::Sticks WithAxis(size_t axis, double position) {
  pc::Sticks sticks = Rest();
  sticks.axes[axis] = position;
  return sticks;
}
pc::Sticks WithButton(size_t button) {
  pc::Sticks sticks = Rest();
  sticks.buttons[button] = true;
  return sticks;
}
// Captures by value, since the move runs long after these parameters are gone.
Move Axis(SDL_GameControllerAxis axis, int16_t value) {
  return [=](const VirtualPad& pad) { pad.Set(axis, value); };
}
Move Button(SDL_GameControllerButton button) {
  return [=](const VirtualPad& pad) { pad.Set(button, true); };
}

TEST_F(SdlGamepadTest, TheSticksTheDpadAndTheFourButtonsAreTheGamePortsTwoJoysticks) {
  VirtualPad virtualPad;
  SdlGamepad pad(*sdl);
  ASSERT_EQ(pad.Sticks(), Rest()) << "a pad plugged in before the start is there from the start";
  const std::vector<MappingCase> cases = {
      {"left stick to the left end", Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768), WithAxis(0, -1.0)},
      {"left stick to the right end", Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767), WithAxis(0, 1.0)},
      {"left stick half up", Axis(SDL_CONTROLLER_AXIS_LEFTY, -16384), WithAxis(1, -0.5)},
      {"left stick down", Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767), WithAxis(1, 1.0)},
      {"right stick to the left", Axis(SDL_CONTROLLER_AXIS_RIGHTX, -32768), WithAxis(2, -1.0)},
      {"right stick down", Axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767), WithAxis(3, 1.0)},
      {"d-pad up", Button(SDL_CONTROLLER_BUTTON_DPAD_UP), WithAxis(1, -1.0)},
      {"d-pad down", Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), WithAxis(1, 1.0)},
      {"d-pad left", Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), WithAxis(0, -1.0)},
      {"d-pad right", Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), WithAxis(0, 1.0)},
      {"d-pad left over the stick to the right",
       [](const VirtualPad& p) {
         // The d-pad takes over its own axis alone: x goes from 1.0 to -1.0 while y keeps what the
         // stick gives for 20000.
         p.Set(SDL_CONTROLLER_AXIS_LEFTX, 32767);
         p.Set(SDL_CONTROLLER_AXIS_LEFTY, 20000);
         p.Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
       },
       [] {
         // Built in a lambda called on the spot, because WithAxis sets a single axis and this case
         // expects two.
         pc::Sticks sticks = WithAxis(0, -1.0);
         sticks.axes[1] = SdlGamepad::Position(20000);
         return sticks;
       }()},
      {"d-pad both ways leaves the stick",
       [](const VirtualPad& p) {
         p.Set(SDL_CONTROLLER_AXIS_LEFTY, -32768);
         p.Set(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
         p.Set(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
       },
       WithAxis(1, -1.0)},
      {"A", Button(SDL_CONTROLLER_BUTTON_A), WithButton(0)},
      {"B", Button(SDL_CONTROLLER_BUTTON_B), WithButton(1)},
      {"X", Button(SDL_CONTROLLER_BUTTON_X), WithButton(2)},
      {"Y", Button(SDL_CONTROLLER_BUTTON_Y), WithButton(3)},
  };
  for (const MappingCase& mapping : cases) {
    SCOPED_TRACE(mapping.name);
    mapping.move(virtualPad);
    // True here and false further down, where unmapped buttons move: Pump reports a change of the
    // joysticks, not the arrival of events.
    EXPECT_TRUE(pad.Pump());
    const pc::Sticks sticks = pad.Sticks();
    for (size_t axis = 0; axis < 4; ++axis) {
      // An ASSERT, as the next line dereferences the axis.
      ASSERT_TRUE(sticks.axes[axis].has_value()) << axis;
      // The tolerance covers the uneven range of the raw values: -16384 is -0.5 when divided by
      // 32768 and about -0.500015 when divided by 32767.
      EXPECT_NEAR(*sticks.axes[axis], *mapping.expected.axes[axis], 1e-4) << "axis " << axis;
    }
    EXPECT_EQ(sticks.buttons, mapping.expected.buttons);
    // Back to rest for the next.
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) virtualPad.Set(SDL_GameControllerAxis(axis), 0);
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
      virtualPad.Set(SDL_GameControllerButton(button), false);
    }
    pad.Pump();
    // An ASSERT, because a pad not back at rest would spoil the cases after it.
    ASSERT_EQ(pad.Sticks(), Rest());
  }
  // What the game port has no place for moves nothing.
  virtualPad.Set(SDL_CONTROLLER_BUTTON_START, true);
  virtualPad.Set(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  virtualPad.Set(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  EXPECT_FALSE(pad.Pump());
  EXPECT_EQ(pad.Sticks(), Rest());
}

TEST_F(SdlGamepadTest, APadPluggedInIsTakenAndOneThatGoesLeavesNoStickOrTheNextPad) {
  SdlGamepad pad(*sdl);
  EXPECT_EQ(pad.Sticks(), pc::Sticks{}) << "no pad, no stick";
  EXPECT_FALSE(pad.Pump());

  auto first = std::make_unique<VirtualPad>();
  EXPECT_TRUE(pad.Pump());
  EXPECT_EQ(pad.Sticks(), Rest());
  first->Set(SDL_CONTROLLER_BUTTON_A, true);
  pad.Pump();
  EXPECT_EQ(pad.Sticks(), WithButton(0));
  first->Unplug();
  EXPECT_TRUE(pad.Pump());
  // The held button must vanish with the pad, or the game would see it pressed for good.
  EXPECT_EQ(pad.Sticks(), pc::Sticks{}) << "gone with its button down: no stick, no button";

  // The new pad is attached before the old object is destroyed. That one is already unplugged, so
  // its destructor detaches nothing.
  first = std::make_unique<VirtualPad>();
  const VirtualPad second;
  pad.Pump();
  second.Set(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_FALSE(pad.Pump()) << "only the first pad counts";
  EXPECT_EQ(pad.Sticks(), Rest());
  first->Unplug();
  EXPECT_TRUE(pad.Pump());
  // The second pad was moved while it did not count and is not touched again, so its position has
  // to be read when it is taken.
  EXPECT_EQ(pad.Sticks(), WithAxis(0, 1.0)) << "the second takes the first one's place, as it stands";
}

// Three conditions must hold together: a picture shown in a window or terminal, a joystick left on
// automatic, and a script without stick words.
TEST(Gamepad, IsLookedForWhereTheGameIsShownUnlessTheJoystickIsRefusedOrScripted) {
  struct Case {
    Video shown;
    Joystick joystick;
    bool stickWords;
    bool opens;
  };
  for (const Case& c : {Case{Video::sdl, Joystick::automatic, false, true},
                        Case{Video::terminal, Joystick::automatic, false, true},
                        Case{Video::none, Joystick::automatic, false, false},
                        Case{Video::sdl, Joystick::none, false, false},
                        Case{Video::terminal, Joystick::none, false, false},
                        Case{Video::sdl, Joystick::automatic, true, false},
                        Case{Video::terminal, Joystick::automatic, true, false}}) {
    Options options;
    options.joystick = c.joystick;
    // One scripted press is enough to make the script the joystick's owner.
    if (c.stickWords) options.sticks = {{100, ScriptedStick::Kind::press, 0}};
    EXPECT_EQ(OpensGamepad(options, c.shown), c.opens) << int(c.shown) << " " << int(c.joystick) << " " << c.stickWords;
  }
}

}  // namespace
}  // namespace host
