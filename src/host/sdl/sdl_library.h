#pragma once

#include <SDL.h>

#include <string>

namespace host {

// SDL itself, for as long as this lives. Its parts start on demand and apart from each other: the window's
// video, the audio device and the game controllers, which a game in the terminal uses too. SDL ends with this,
// after everything that used it.
class SdlLibrary {
 public:
  SdlLibrary();
  ~SdlLibrary();
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;

  // Starts SDL's video for a window; answers why it could not, empty when it runs. Only for a display that is
  // named: without one SDL would settle for video that nobody can see.
  std::string StartVideo();

  // An audio device of SDL's, open for the frames it was asked for, or why none is.
  struct AudioDevice {
    SDL_AudioDeviceID id = 0;  // 0: none
    std::string error;
  };
  // Starts SDL's audio and opens its default device, paused, for frames of the form `wanted`; SDL converts them
  // to whatever the device takes.
  AudioDevice OpenAudio(const SDL_AudioSpec& wanted);

  // Starts SDL's game controllers, and the joysticks and events beneath them; they need no window. Answers
  // whether they run.
  bool StartGameControllers();
};

// Whether SDL has events in its queue that have not been taken, without reading any more from their sources
// (which costs system calls): those it makes itself, as a pad plugged in or a window switched to full screen.
bool SdlEventsWaiting();

}  // namespace host
