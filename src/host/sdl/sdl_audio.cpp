#include "host/sdl/sdl_audio.h"

namespace host {

SdlAudio::SdlAudio(SdlLibrary& sdl) {
  SDL_AudioSpec wanted{};
  wanted.freq = int(pc::Mixer::kSampleRate);
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceFrames;
  const SdlLibrary::AudioDevice opened = sdl.OpenAudio(wanted);
  device_ = opened.id;
  error_ = opened.error;
}

SdlAudio::~SdlAudio() {
  if (!Opened()) return;
  Stop();
  if (Started()) {
    // The fade, and what is queued before it, in the device's queue and in its buffer.
    const size_t frames = Queued() + 2 * size_t{kDeviceFrames};
    SDL_Delay(uint32_t(frames / AudioQueue::kFramesPerMs + 1));
  }
  SDL_CloseAudioDevice(device_);
}

size_t SdlAudio::Queued() const {
  return Opened() ? SDL_GetQueuedAudioSize(device_) / sizeof(pc::StereoFrame) : 0;
}

void SdlAudio::Queue(std::span<const pc::StereoFrame> frames) {
  // A frame is the device's two floats, left and right, as they are.
  static_assert(sizeof(pc::StereoFrame) == 2 * sizeof(float));
  if (!frames.empty()) SDL_QueueAudio(device_, frames.data(), uint32_t(frames.size_bytes()));
}

void SdlAudio::Start() { SDL_PauseAudioDevice(device_, 0); }

}  // namespace host
