/*
 * Carries sound from the machine's mixer through the volume to the sinks, when the machine polls
 * its host or when TakeAll is called directly. Listen keeps the mixer's switch in step with the
 * sinks, so it has to run again after one is stopped or let go.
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

SoundOutput::SoundOutput(pc::Machine& machine, std::vector<std::unique_ptr<SoundSink>> sinks, int volume)
    : machine_(machine), sinks_(std::move(sinks)), volume_(volume) {
  Listen();
}

SoundOutput::~SoundOutput() { machine_.mixer().SetListening(false); }

void SoundOutput::Listen() {
  const bool playing = std::any_of(sinks_.begin(), sinks_.end(), [](const auto& sink) { return sink->Playing(); });
  machine_.mixer().SetListening(playing);
}

void SoundOutput::Take() {
  if (machine_.clock().Mode() != pc::ClockMode::real) {
    bool stopped = false;
    for (const auto& sink : sinks_) {
      // A sink that isn't live, such as a file, keeps taking sound on the fast clock.
      if (!sink->Live() || !sink->Playing()) continue;
      sink->Stop();
      stopped = true;
    }
    if (stopped) Listen();
  }
  if (!machine_.mixer().Listening()) return;
  // Less than a millisecond of new frames stays in the mixer for a later poll.
  if (pc::Mixer::FrameAt(machine_.clock().Now()) < machine_.mixer().Taken() + kLeastFrames) return;
  TakeAll();
}

void SoundOutput::TakeAll() {
  machine_.TakeSound([this](std::span<const pc::StereoFrame> made) {
    const std::span<const pc::StereoFrame> frames = volume_.Apply(made);
    for (const auto& sink : sinks_) {
      if (sink->Playing()) sink->Write(frames);
    }
  });
}

void SoundOutput::Hold() {
  for (const auto& sink : sinks_) sink->Hold();
}

void SoundOutput::Finish() {
  if (machine_.mixer().Listening()) TakeAll();
  // With the sinks gone, Listen finds none playing and switches the mixer off.
  sinks_.clear();
  Listen();
}

void SoundingHost::Poll() {
  sound_.Take();
  shown_.Poll();
}

void SoundingHost::Sleep(std::chrono::microseconds duration) { shown_.Sleep(duration); }

}  // namespace host
