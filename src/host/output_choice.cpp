/*
 * Settles a run's outputs in one pass where each answer feeds the next: the video first, then the
 * clock from the video and the wish for sound, then the audio device and the gamepad. The
 * functions keep no state between calls. The caller's startWindow runs at most once, as part of
 * choosing the video.
 */
#include "host/output_choice.h"

#include <utility>

namespace host {

std::optional<Video> ChooseVideo(Video asked, const Surroundings& surroundings,
                                 const std::function<bool()>& startWindow) {
  switch (asked) {
    case Video::sdl:
      if (surroundings.displaySet && startWindow()) return Video::sdl;
      return std::nullopt;
    case Video::terminal:
      if (surroundings.outputIsTerminal) return Video::terminal;
      return std::nullopt;
    case Video::none:
      return Video::none;
    case Video::automatic:
      break;
  }
  if (surroundings.displaySet && startWindow()) return Video::sdl;
  return surroundings.outputIsTerminal ? Video::terminal : Video::none;
}

bool OpensAudioDevice(Audio asked, Video shown, pc::ClockMode clock) {
  switch (asked) {
    case Audio::sdl:
      return true;
    case Audio::none:
      return false;
    case Audio::automatic:
      break;
  }
  return shown != Video::none && clock == pc::ClockMode::real;
}

bool OpensGamepad(const Options& options, Video shown) {
  return shown != Video::none && options.joystick != Joystick::none && options.sticks.empty() &&
         options.recordedWith.empty();
}

OutputChoice ChooseOutputs(const Options& options, const Surroundings& surroundings,
                           const std::function<std::string()>& startWindow) {
  // This text stands only if ChooseVideo does not call the lambda; once called, it holds
  // startWindow's answer, empty on success.
  std::string windowError = "there is no display (DISPLAY is not set)";
  const std::optional<Video> video = ChooseVideo(options.video, surroundings, [&] {
    windowError = startWindow();
    return windowError.empty();
  });
  if (!video) {
    // Only sdl and terminal can go unanswered, as none and automatic always yield a video, so
    // these two messages cover every failure.
    return {.outputs = {},
            .error = options.video == Video::sdl ? "no window can be opened: " + std::move(windowError)
                                                 : "standard output is not a terminal"};
  }
  // With no video and automatic sound the clock is fast, and the call below then opens no device;
  // with audio asked for as sdl it is real.
  Outputs outputs{
      .video = *video,
      .clock = options.clock.value_or(*video == Video::none && options.audio != Audio::sdl ? pc::ClockMode::fast
                                                                                           : pc::ClockMode::real),
      .consoleOnTerminal = surroundings.outputIsTerminal,
  };
  outputs.audioDevice = OpensAudioDevice(options.audio, outputs.video, outputs.clock);
  outputs.gamepad = OpensGamepad(options, outputs.video);
  return {.outputs = outputs, .error = {}};
}

}  // namespace host
