/*
 * Moves sound from the machine's mixer to a WAV file and an audio device, either of which may be
 * absent. The machine calls SoundingHost, which takes sound at each poll, passes the poll on to
 * the host that shows the game, and shortens sleeps to suit the device. The mixer's listening flag
 * follows the two sinks, so it is worked out again whenever one of them stops or is dropped.
 */
#include "host/sound_output.h"

#include <algorithm>
#include <span>
#include <utility>

namespace host {
namespace {

// A machine polls the host thousands of times a second at its busiest: fewer, larger pieces of sound cost less.
constexpr uint64_t kLeastFrames = pc::Mixer::kSampleRate / 1000;

}  // namespace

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

SoundOutput::SoundOutput(pc::Machine& machine, std::unique_ptr<WavFile> wav, std::unique_ptr<SdlAudio> audio)
    : machine_(machine), wav_(std::move(wav)), audio_(std::move(audio)) {
  Listen();
}

SoundOutput::~SoundOutput() { machine_.mixer().SetListening(false); }

void SoundOutput::Listen() { machine_.mixer().SetListening(wav_ != nullptr || (audio_ && audio_->Playing())); }

void SoundOutput::Take() {
  if (audio_ && audio_->Playing() && machine_.clock().Mode() != pc::ClockMode::real) {
    // Stopping comes before Listen, which asks whether the device is still playing; with no WAV
    // file the mixer then stops listening and the next test returns.
    audio_->Stop();
    Listen();
  }
  if (!machine_.mixer().Listening()) return;
  // Compares the frame the clock has reached with the count already taken, so short gaps between
  // polls leave the sound to gather.
  if (pc::Mixer::FrameAt(machine_.clock().Now()) < machine_.mixer().Taken() + kLeastFrames) return;
  TakeAll();
}

void SoundOutput::TakeAll() {
  machine_.TakeSound([this](std::span<const pc::StereoFrame> frames) {
    if (wav_) wav_->Write(frames);
    if (audio_) audio_->Play(frames);
  });
}

std::chrono::microseconds SoundOutput::LongestSleep(std::chrono::microseconds duration) const {
  if (!audio_ || !audio_->Playing()) return duration;
  return std::min(duration, audio_->LongestSleep());
}

void SoundOutput::Finish() {
  // The remainder is taken while both sinks still exist; Listen comes last because it looks at the
  // emptied pointers.
  if (machine_.mixer().Listening()) TakeAll();
  audio_.reset();
  wav_.reset();
  Listen();
}

void SoundingHost::Poll() {
  sound_.Take();
  shown_.Poll();
}

void SoundingHost::Sleep(std::chrono::microseconds duration) { shown_.Sleep(sound_.LongestSleep(duration)); }

}  // namespace host
