#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include "host/sound_sink.h"
#include "host/volume.h"
#include "pc/machine.h"

namespace host {

// Where the machine's sound goes: to every sink at the player's volume, the live ones while the clock is real; the
// fast clock of the orderly quit ends a live sink's sound with a fade. The mixer listens while a sink takes the
// sound, and only then: no sound is made for nobody.
class SoundOutput {
 public:
  // `volume` is the volume's level at the start.
  SoundOutput(pc::Machine& machine, std::vector<std::unique_ptr<SoundSink>> sinks, int volume = Volume::kLoudest);
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Takes the sound made since the last time, once there is a millisecond of it.
  void Take();
  // Takes all the sound made up to now, however little: for a host that hands over the sound of each of its steps.
  void TakeAll();
  // The game is held: the live sinks fade out until the sound goes on.
  void Hold();
  // Takes the rest of the sound and lets every sink go: a device plays out what it has, a file is closed.
  void Finish();

  Volume& volume() { return volume_; }

 private:
  void Listen();

  pc::Machine& machine_;
  std::vector<std::unique_ptr<SoundSink>> sinks_;
  Volume volume_;
};

// The host as the machine meets it: the one that shows the game, with the sound taken at its every poll. A sleep
// is as long as the machine asks: the machine's time stands still in it, so there is no more sound to take
// before it ends, and a live sink's queue is longer than the game's waits.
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
