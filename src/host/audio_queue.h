#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <vector>

#include "pc/mixer.h"

namespace host {

// The frames on their way to an audio device, which plays them at its own pace while the emulated time follows
// the host's clock: both make 48000 frames a host second, so what waits in the device's queue stays about what
// it was, and only a stall or the two clocks drifting apart moves it. The queue is kept between a low and a high
// mark: below the low mark it is filled up to the target with the last frame held, which is silence at the level
// the sound had and no click; above the high mark the oldest frames that came are dropped down to the target, so
// the sound never lags far behind the game.
class AudioQueue {
 public:
  static constexpr size_t kFramesPerMs = pc::Mixer::kSampleRate / 1000;
  static constexpr size_t kLowMark = 8 * kFramesPerMs;
  static constexpr size_t kTarget = 20 * kFramesPerMs;
  static constexpr size_t kHighMark = 32 * kFramesPerMs;
  static constexpr size_t kFadeFrames = 5 * kFramesPerMs;

  // The frames to queue after `frames` have come, with `queued` frames still waiting to be played: each of them
  // within [-1, 1]. The answer holds until the next call.
  std::span<const pc::StereoFrame> Feed(size_t queued, std::span<const pc::StereoFrame> frames);

  // The frames that end the sound without a click: from the last frame queued down to silence.
  std::span<const pc::StereoFrame> FadeOut();

  // The longest the device may be left alone with `queued` frames before it gets below the low mark, and no less
  // than a millisecond.
  static std::chrono::microseconds TimeToLowMark(size_t queued);

 private:
  std::vector<pc::StereoFrame> out_;
  pc::StereoFrame last_{};
};

}  // namespace host
