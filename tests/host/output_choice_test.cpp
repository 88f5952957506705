/*
 * Checks the decisions made before a run: where the game is shown, whether the audio device and a
 * gamepad are opened, and which clock it runs on. The attempt to open a window is passed in as a
 * callable, so no window is opened here and a test can tell whether the attempt was made.
 * ChooseVideo takes a callable that answers with a bool, while the one for ChooseOutputs answers
 * with a string that is empty on success and else holds the reason. The choices build on each
 * other: the video and audio options settle the clock, and with it the audio device.
 */
#include "host/output_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace host {
namespace {

// An explicit request is not replaced by another output: sdl without a window and terminal without
// a terminal give nullopt. Automatic falls back as far as Video::none, so it has an answer in each
// of its rows.
TEST(OutputChoice, AutoTakesAWindowThenTheTerminalThenNothing) {
  struct Case {
    Video asked;
    bool display;
    bool terminal;
    bool windowStarts;
    std::optional<Video> chosen;
    // Expected only where a display is set and the request is automatic or sdl.
    bool windowTried;
  };
  for (const Case& c : std::vector<Case>{
           {Video::automatic, true, true, true, Video::sdl, true},
           {Video::automatic, true, false, true, Video::sdl, true},
           {Video::automatic, true, true, false, Video::terminal, true},   // a display that will not open
           {Video::automatic, false, true, true, Video::terminal, false},  // no display: SDL is not even tried
           {Video::automatic, true, false, false, Video::none, true},
           {Video::automatic, false, false, true, Video::none, false},
           {Video::sdl, true, false, true, Video::sdl, true},
           {Video::sdl, true, true, false, std::nullopt, true},
           {Video::sdl, false, true, true, std::nullopt, false},
           {Video::terminal, true, true, true, Video::terminal, false},
           {Video::terminal, true, false, true, std::nullopt, false},
           {Video::none, true, true, true, Video::none, false},
       }) {
    // Starts false for each row, so an attempt that was not called for fails the row even where
    // the chosen video is right: terminal asked with everything available gives terminal, and no
    // window may have been tried.
    bool tried = false;
    const auto chosen = ChooseVideo(c.asked, {.displaySet = c.display, .outputIsTerminal = c.terminal}, [&] {
      tried = true;
      return c.windowStarts;
    });
    SCOPED_TRACE(testing::Message() << int(c.asked) << " display " << c.display << " terminal " << c.terminal
                                    << " window starts " << c.windowStarts);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(tried, c.windowTried);
  }
}

// Automatic needs both a picture and the real clock. An explicit sdl opens the device even with
// nothing shown, and none keeps it closed even where both conditions hold.
TEST(OutputChoice, TheAudioDevicePlaysForAutoWhereTheGameIsShownOnTheRealClock) {
  struct Case {
    Audio asked;
    Video shown;
    pc::ClockMode clock;
    bool opens;
  };
  for (const Case& c : std::vector<Case>{
           {Audio::automatic, Video::sdl, pc::ClockMode::real, true},
           {Audio::automatic, Video::terminal, pc::ClockMode::real, true},
           {Audio::automatic, Video::none, pc::ClockMode::real, false},
           {Audio::automatic, Video::sdl, pc::ClockMode::fast, false},
           {Audio::automatic, Video::terminal, pc::ClockMode::fast, false},
           {Audio::sdl, Video::none, pc::ClockMode::real, true},
           {Audio::none, Video::sdl, pc::ClockMode::real, false},
       }) {
    EXPECT_EQ(OpensAudioDevice(c.asked, c.shown, c.clock), c.opens)
        << int(c.asked) << " " << int(c.shown) << " " << int(c.clock);
  }
}

TEST(OutputChoice, AGamepadIsLookedForWhereTheGameIsShownUnlessTheJoystickIsRefusedOrScripted) {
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
    // One event is enough to count as a scripted joystick. Its rows leave the joystick option at
    // automatic, so only the script can be what keeps the gamepad closed.
    if (c.stickWords) options.sticks = {{100'000, ScriptedStick::Kind::press, 0}};
    EXPECT_EQ(OpensGamepad(options, c.shown), c.opens) << int(c.shown) << " " << int(c.joystick) << " " << c.stickWords;
  }
}

TEST(OutputChoice, TheClockIsRealWhereTheGameIsShownOrPlaysUnlessTheOptionsSayOtherwise) {
  struct Case {
    Video asked;
    Audio audio;
    // Without a value the clock follows from video and audio; a value is taken as it is, even fast
    // with a window or real with neither picture nor sound.
    std::optional<pc::ClockMode> clock;
    pc::ClockMode chosen;
  };
  for (const Case& c : std::vector<Case>{
           {Video::sdl, Audio::automatic, std::nullopt, pc::ClockMode::real},
           {Video::terminal, Audio::none, std::nullopt, pc::ClockMode::real},
           {Video::none, Audio::automatic, std::nullopt, pc::ClockMode::fast},
           {Video::none, Audio::sdl, std::nullopt, pc::ClockMode::real},
           {Video::sdl, Audio::automatic, pc::ClockMode::fast, pc::ClockMode::fast},
           {Video::none, Audio::none, pc::ClockMode::real, pc::ClockMode::real},
       }) {
    Options options;
    options.video = c.asked;
    options.audio = c.audio;
    options.clock = c.clock;
    // The display, the terminal and the window can all be had, so each video asked for is granted
    // and only the clock is left to vary.
    const OutputChoice choice =
        ChooseOutputs(options, {.displaySet = true, .outputIsTerminal = true}, [] { return std::string(); });
    SCOPED_TRACE(testing::Message() << int(c.asked) << " " << int(c.audio));
    ASSERT_EQ(choice.error, "");
    EXPECT_EQ(choice.outputs.video, c.asked);
    EXPECT_EQ(choice.outputs.clock, c.chosen);
    // The device must follow the clock that was chosen: with no picture, audio sdl and no clock
    // option, the clock comes out real and the device opens; with a window and automatic audio, a
    // fast clock keeps it closed.
    EXPECT_EQ(choice.outputs.audioDevice, OpensAudioDevice(c.audio, c.asked, c.chosen));
    EXPECT_TRUE(choice.outputs.consoleOnTerminal);
  }
}

TEST(OutputChoice, AVideoThatCannotBeHadSaysWhy) {
  Options options;
  options.video = Video::sdl;
  EXPECT_EQ(ChooseOutputs(options, {.displaySet = true}, [] { return std::string("no X here"); }).error,
            "no window can be opened: no X here");
  // The window would open here, yet the missing display is what gets reported, so the display is
  // looked at first.
  EXPECT_EQ(ChooseOutputs(options, {.displaySet = false}, [] { return std::string(); }).error,
            "no window can be opened: there is no display (DISPLAY is not set)");
  options.video = Video::terminal;
  EXPECT_EQ(ChooseOutputs(options, {.outputIsTerminal = false}, [] { return std::string(); }).error,
            "standard output is not a terminal");
  options.video = Video::automatic;
  // For automatic, having neither window nor terminal is no error, so an empty error does not mean
  // that there is a picture.
  const OutputChoice none = ChooseOutputs(options, {}, [] { return std::string("never asked"); });
  EXPECT_EQ(none.error, "");
  EXPECT_EQ(none.outputs.video, Video::none);
  EXPECT_FALSE(none.outputs.consoleOnTerminal);
}

}  // namespace
}  // namespace host
