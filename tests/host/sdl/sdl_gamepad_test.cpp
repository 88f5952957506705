#include "host/sdl/sdl_gamepad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "host/terminal/terminal_host.h"
#include "pc/machine.h"
#include "services/joystick.h"

namespace host {
namespace {

// A game controller of SDL's own making, with every axis and button a controller has, plugged in while it lives:
// the pad that nobody has to hold.
class VirtualPad {
 public:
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
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void Set(SDL_GameControllerAxis axis, int16_t value) const { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
  void Set(SDL_GameControllerButton button, bool down) const {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }

  void Unplug() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(std::exchange(joystick_, nullptr));
    // Detached by its place in SDL's list, which the pads before it may have changed.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id) SDL_JoystickDetachVirtual(index);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
};

// SDL with its game controllers and its dummy video, and no pad of the machine's own in the way.
class SdlGamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Over SDL_VIDEODRIVER too: the tests are the same whatever the environment asks for.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    sdl.emplace();
    ASSERT_TRUE(sdl->StartGameControllers()) << SDL_GetError();
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a joystick plugged into this machine would be the first pad";
  }
  void TearDown() override { sdl.reset(); }

  std::optional<SdlLibrary> sdl;
};

// How a case moves the pad from its rest.
using Move = std::function<void(const VirtualPad&)>;

struct MappingCase {
  std::string name;
  Move move;
  pc::Sticks expected;
};

pc::Sticks Rest() { return pc::Sticks::AtRest(); }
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
         p.Set(SDL_CONTROLLER_AXIS_LEFTX, 32767);
         p.Set(SDL_CONTROLLER_AXIS_LEFTY, 20000);
         p.Set(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
       },
       [] {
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
    EXPECT_TRUE(pad.Pump());
    const pc::Sticks sticks = pad.Sticks();
    for (size_t axis = 0; axis < 4; ++axis) {
      ASSERT_TRUE(sticks.axes[axis].has_value()) << axis;
      EXPECT_NEAR(*sticks.axes[axis], *mapping.expected.axes[axis], 1e-4) << "axis " << axis;
    }
    EXPECT_EQ(sticks.buttons, mapping.expected.buttons);
    // Back to rest for the next.
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) virtualPad.Set(SDL_GameControllerAxis(axis), 0);
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
      virtualPad.Set(SDL_GameControllerButton(button), false);
    }
    pad.Pump();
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
  EXPECT_EQ(pad.Sticks(), pc::Sticks{}) << "gone with its button down: no stick, no button";

  first = std::make_unique<VirtualPad>();
  const VirtualPad second;
  pad.Pump();
  second.Set(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_FALSE(pad.Pump()) << "only the first pad counts";
  EXPECT_EQ(pad.Sticks(), Rest());
  first->Unplug();
  EXPECT_TRUE(pad.Pump());
  EXPECT_EQ(pad.Sticks(), WithAxis(0, 1.0)) << "the second takes the first one's place, as it stands";
}

// The hosts with a pad, on the real clock, as a person plays.
struct HostKind {
  std::string name;
  std::function<std::unique_ptr<pc::Host>(Session&, SdlLibrary&, SdlGamepad&)> make;
};

bool AWindowIsOpen() {
  for (uint32_t id = 1; id < 64; ++id) {
    if (SDL_GetWindowFromID(id) != nullptr) return true;
  }
  return false;
}

void PrintTo(const HostKind& kind, std::ostream* out) { *out << kind.name; }

class PadHostTest : public SdlGamepadTest, public ::testing::WithParamInterface<HostKind> {
 protected:
  void SetUp() override {
    SdlGamepadTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(sdl->StartVideo(), "");
  }
  void TearDown() override {
    machine.SetHost(nullptr);
    host.reset();
    session.reset();
    pad.reset();
    SdlGamepadTest::TearDown();
  }

  void Start(const Options& given = {}) {
    options = given;
    pad.emplace(*sdl);
    session.emplace(machine, options, "zuba");
    host = GetParam().make(*session, *sdl, *pad);
    machine.SetHost(host.get());
  }

  void RunFor(uint64_t ms) {
    const uint64_t end = machine.clock().Now() + ms * 1000;
    while (machine.clock().Now() < end) machine.Idle();
  }

  // The joystick as the program finds it at its next poll point.
  pc::Sticks Port() {
    machine.Poll();
    return machine.gamePort().Get();
  }
  // The host takes its input now, as it does at the start of every sleep; on the fast clock of the quit no
  // sleep comes.
  void TakeInput() const { host->Sleep(std::chrono::microseconds(0)); }

  // Nothing here touches a file or the console.
  pc::Machine machine{[] {
    pc::MachineOptions options;
    options.profile = pc::Profile::cga;
    options.clock = pc::ClockMode::real;
    return options;
  }()};
  Options options;
  std::optional<SdlGamepad> pad;
  std::optional<Session> session;
  std::unique_ptr<pc::Host> host;
};

TEST_P(PadHostTest, ThePadIsTheJoystickOnTheGamePortAsItComesMovesAndGoes) {
  Start();
  EXPECT_EQ(Port(), pc::Sticks{});
  VirtualPad virtualPad;
  RunFor(20);
  EXPECT_EQ(Port(), Rest()) << "plugged in after the start";
  virtualPad.Set(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  virtualPad.Set(SDL_CONTROLLER_BUTTON_B, true);
  // A move ends a sleep, however long, and is on the port when it does.
  host->Sleep(std::chrono::hours(1));
  pc::Sticks expected = WithAxis(0, 1.0);
  expected.buttons[1] = true;
  EXPECT_EQ(Port(), expected);
  // With nothing moving, a sleep is short enough for the pad to be read in it.
  host->Sleep(std::chrono::hours(1));
  virtualPad.Unplug();
  RunFor(20);
  EXPECT_EQ(Port(), pc::Sticks{}) << "pulled out";
}

TEST_P(PadHostTest, AButtonLetGoWhileTheProgramWaitsForTheButtonsIsSeen) {
  const VirtualPad virtualPad;
  virtualPad.Set(SDL_CONTROLLER_BUTTON_A, true);
  Start();
  RunFor(20);
  ASSERT_TRUE(Port().buttons[0]);
  // The wait reads the port and nothing else; a button that stayed down for the program would hold it for good,
  // so the test lets go of the port itself after a while, and notes it.
  const uint64_t start = machine.clock().Now();
  machine.At(start + 10'000, [&] { virtualPad.Set(SDL_CONTROLLER_BUTTON_A, false); });
  bool heldForGood = false;
  machine.At(start + 5'000'000, [&] {
    heldForGood = true;
    machine.gamePort().Set(Rest());
  });
  InitJoystickPort();
  WaitJoystickButtonsUp();
  EXPECT_FALSE(heldForGood) << "the release never reached the game port";
  EXPECT_FALSE(Port().buttons[0]);
}

TEST_P(PadHostTest, AfterTheQuitThePadsButtonsStayUpAndItsSticksStillMove) {
  const VirtualPad virtualPad;
  virtualPad.Set(SDL_CONTROLLER_BUTTON_A, true);
  Options options;
  options.quitAtUs = machine.clock().Now() + 20'000;
  Start(options);
  EXPECT_TRUE(Port().buttons[0]);
  RunFor(50);
  ASSERT_EQ(machine.clock().Mode(), pc::ClockMode::fast) << "quitting";
  EXPECT_FALSE(Port().buttons[0]) << "held down through the quit";
  virtualPad.Set(SDL_CONTROLLER_BUTTON_A, false);
  TakeInput();
  virtualPad.Set(SDL_CONTROLLER_BUTTON_A, true);
  virtualPad.Set(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  TakeInput();
  EXPECT_EQ(Port(), WithAxis(1, -1.0)) << "pressed again after the quit";
}

INSTANTIATE_TEST_SUITE_P(
    EveryHostWithSdl, PadHostTest,
    ::testing::Values(
        HostKind{"window", [](Session& session, SdlLibrary& sdl, SdlGamepad& pad) -> std::unique_ptr<pc::Host> {
                   // Character rows of two lines, as the game makes them: the picture, which the window shows.
                   pc::OutWord(0x3D4, 0x0109);
                   // SDL gives a pad's presses to the window that has the focus, which no window has on SDL's
                   // dummy video.
                   SDL_SetHintWithPriority(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1", SDL_HINT_OVERRIDE);
                   auto host = std::make_unique<SdlHost>(session, session.machine().display(), sdl, &pad);
                   host->Poll();
                   EXPECT_TRUE(AWindowIsOpen());
                   return host;
                 }},
        HostKind{"console of the window host",
                 [](Session& session, SdlLibrary& sdl, SdlGamepad& pad) -> std::unique_ptr<pc::Host> {
                   // Without a picture there is no window: the pad is read all the same.
                   return std::make_unique<SdlHost>(session, session.machine().display(), sdl, &pad);
                 }},
        HostKind{"terminal", [](Session& session, SdlLibrary&, SdlGamepad& pad) -> std::unique_ptr<pc::Host> {
                   // No terminal at either end: the pad is all its input.
                   return std::make_unique<TerminalHost>(session, session.machine().display(),
                                                         TerminalSetup{.colors = ColorMode::palette16,
                                                                       .askForSynchronizedOutput = false,
                                                                       .input = -1,
                                                                       .output = -1,
                                                                       .pad = &pad});
                 }}),
    [](const auto& info) {
      std::string name = info.param.name;
      std::ranges::replace(name, ' ', '_');
      return name;
    });

}  // namespace
}  // namespace host
