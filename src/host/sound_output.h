#pragma once

#include <chrono>
#include <memory>

#include "host/command_line.h"
#include "host/sdl/sdl_audio.h"
#include "host/wav_file.h"
#include "pc/clock.h"
#include "pc/machine.h"

namespace host {

// Whether the audio device is to be opened: when it is asked for, and for auto where the game is shown on the
// real clock. A run that shows nothing is a test's or a benchmark's, and the fast clock races through the sound.
bool OpensAudioDevice(Audio asked, Video shown, pc::ClockMode clock);

// Where the machine's sound goes: all of it into the WAV file, and to the audio device while the clock is real;
// the fast clock of the orderly quit ends the device's sound with a fade. The mixer listens while either takes
// the sound, and only then: no sound is made for nobody.
class SoundOutput {
 public:
  // Either may be missing.
  SoundOutput(pc::Machine& machine, std::unique_ptr<WavFile> wav, std::unique_ptr<SdlAudio> audio);
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Takes the sound made since the last time, once there is a millisecond of it.
  void Take();
  // `duration`, or less where the audio device's queue would get below its low mark in it.
  std::chrono::microseconds LongestSleep(std::chrono::microseconds duration) const;
  // Takes the rest of the sound, lets the audio device's sound play out and closes the WAV file.
  void Finish();

 private:
  void Listen();
  void TakeAll();

  pc::Machine& machine_;
  std::unique_ptr<WavFile> wav_;
  std::unique_ptr<SdlAudio> audio_;
};

// The host as the machine meets it: the one that shows the game, with the sound taken at its every poll, and
// no sleep so long that the audio device runs low.
class SoundingHost final : public pc::Host {
 public:
  SoundingHost(pc::Host& shown, SoundOutput& sound) : shown_(shown), sound_(sound) {}

  void Poll() override;
  void Sleep(std::chrono::microseconds duration) override;

 private:
  pc::Host& shown_;
  SoundOutput& sound_;
};

}  // namespace host
