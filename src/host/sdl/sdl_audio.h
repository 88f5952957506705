#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/audio_queue.h"
#include "host/sdl/sdl_library.h"
#include "host/sound_sink.h"
#include "pc/mixer.h"

namespace host {

// The machine's sound on SDL's default audio device, as 32-bit float stereo frames at 48000 Hz through SDL's
// queue, which is kept between its marks (AudioQueue). It starts with silence and ends with a fade, so neither
// clicks.
class SdlAudio final : public SoundSink {
 public:
  explicit SdlAudio(SdlLibrary& sdl);
  // Lets what is queued play out, then closes the device.
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Opened() const { return device_ != 0; }
  const std::string& Error() const { return error_; }

  // Queues the frames that have come; the device plays from the first call on.
  void Write(std::span<const pc::StereoFrame> frames) override;
  bool Playing() const override { return Opened() && !stopped_; }
  bool Live() const override { return true; }
  void Stop() override;
  void Hold() override;

  // The frames in SDL's queue, not yet handed to the device.
  size_t Queued() const;
  // The longest the device may be left alone before its queue is down at the low mark.
  std::chrono::microseconds LongestSleep() const override { return AudioQueue::TimeToLowMark(Queued()); }

  // What the device takes at a time, about 5 ms: with the queue's high mark the sound is at most 40 ms behind.
  static constexpr uint16_t kDeviceFrames = 256;

 private:
  void Queue(std::span<const pc::StereoFrame> frames);
  // `frames` rising from silence, where the fade-in after a hold has not yet reached the full level.
  std::span<const pc::StereoFrame> FadeIn(std::span<const pc::StereoFrame> frames);

  SDL_AudioDeviceID device_ = 0;
  std::string error_;
  AudioQueue queue_;
  bool started_ = false;
  bool stopped_ = false;
  size_t risen_ = AudioQueue::kFadeFrames;  // frames of the fade-in played since the last hold
  std::vector<pc::StereoFrame> rising_;
};

}  // namespace host
