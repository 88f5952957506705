#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "host/queued_audio.h"
#include "host/sdl/sdl_library.h"
#include "pc/mixer.h"

namespace host {

// The machine's sound on SDL's default audio device, as 32-bit float stereo frames at 48000 Hz through SDL's
// queue.
class SdlAudio final : public QueuedAudio {
 public:
  explicit SdlAudio(SdlLibrary& sdl);
  // Lets what is queued play out, then closes the device.
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Opened() const override { return device_ != 0; }
  const std::string& Error() const { return error_; }

  // The frames in SDL's queue, not yet handed to the device.
  size_t Queued() const override;

  // What the device takes at a time, about 5 ms: with the queue's high mark the sound is at most 40 ms behind.
  static constexpr uint16_t kDeviceFrames = 256;

 private:
  void Queue(std::span<const pc::StereoFrame> frames) override;
  void Start() override;

  SDL_AudioDeviceID device_ = 0;
  std::string error_;
};

}  // namespace host
