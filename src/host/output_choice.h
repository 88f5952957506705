#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/command_line.h"
#include "pc/clock.h"

namespace host {

// What there is to show the game on.
struct Surroundings {
  // DISPLAY or WAYLAND_DISPLAY names a display, or SDL_VIDEODRIVER names what SDL is to show its window on.
  bool displaySet = false;
  bool outputIsTerminal = false;  // standard output is a terminal
};

// The host that shows the game: the one asked for, if it can be had; for auto the window where there is a
// display and SDL's video starts, else the terminal where standard output is one, else nothing. `startWindow`
// starts SDL's video and is asked only where there is a display: without one, SDL would settle for a window
// nobody can see. Nothing when the host asked for cannot be had.
std::optional<Video> ChooseVideo(Video asked, const Surroundings& surroundings,
                                 const std::function<bool()>& startWindow);

// Whether the audio device is to be opened: when it is asked for, and for auto where the game is shown on the
// real clock. A run that shows nothing is a test's or a benchmark's, and the fast clock races through the sound.
bool OpensAudioDevice(Audio asked, Video shown, pc::ClockMode clock);

// Whether the run looks for a gamepad: where the game is shown, unless the joystick is refused or the script's
// stick words move it, or a recording replays. A run that shows nothing is a test's or a benchmark's, and its
// script is all its input.
bool OpensGamepad(const Options& options, Video shown);

// What a run shows the game on and plays it with.
struct Outputs {
  Video video = Video::none;  // never automatic
  pc::ClockMode clock = pc::ClockMode::fast;
  bool audioDevice = false;  // the sound plays on the audio device
  bool gamepad = false;      // a gamepad is looked for
  // The console goes to the terminal, shown as the PC shows it; else byte for byte to standard output, and the
  // machine also writes it onto its text screen, where a window shows it.
  bool consoleOnTerminal = false;
};

// The outputs for `options`: the clock is real where the game is shown or plays on the audio device, unless the
// options say otherwise. When the video asked for cannot be had, `error` is the line for the user that says why.
// `startWindow` starts SDL's video and answers why it could not, empty when it runs.
struct OutputChoice {
  Outputs outputs;
  std::string error;
};
OutputChoice ChooseOutputs(const Options& options, const Surroundings& surroundings,
                           const std::function<std::string()>& startWindow);

}  // namespace host
