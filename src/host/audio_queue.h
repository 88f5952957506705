#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "pc/mixer.h"

namespace host {

// The frames on their way to an audio device, which plays them at its own pace while the emulated time follows
// the host's clock: both make 48000 frames a host second, but the device's clock never quite keeps to the
// host's. So the rate of the sound is followed: the frames are resampled a little faster or slower (at most
// kMostDrift, which nobody hears) so that the device's queue stays near its target. What that cannot follow, a
// device far off or a stall, is mended at the marks: below the low mark the queue is filled up to the target by
// playing its last piece again, above the high mark it is cut down to the target by leaving a piece of the
// newest frames out, the seam crossfaded either way (kMendFrames): no level held and no click. The last
// kMendFrames frames are held back for that seam until the next frames come.
class AudioQueue {
 public:
  static constexpr size_t kFramesPerMs = pc::Mixer::kSampleRate / 1000;
  static constexpr size_t kLowMark = 8 * kFramesPerMs;
  static constexpr size_t kTarget = 20 * kFramesPerMs;
  static constexpr size_t kHighMark = 32 * kFramesPerMs;
  static constexpr size_t kFadeFrames = 5 * kFramesPerMs;
  static constexpr size_t kMendFrames = 2 * kFramesPerMs;
  // A real sound card's clock is off the host's by a few hundredths of a percent.
  static constexpr double kMostDrift = 0.005;

  // The frames to queue after `frames` have come, with `queued` frames still waiting to be played: each of them
  // within [-1, 1]. The answer holds until the next call.
  std::span<const pc::StereoFrame> Feed(size_t queued, std::span<const pc::StereoFrame> frames);

  // The frames that end the sound without a click: those held back, then from the last of them down to silence.
  std::span<const pc::StereoFrame> FadeOut();

  // The frames played for each that came, as followed so far: above 1 for a device that plays fast.
  double Ratio() const { return ratio_; }

 private:
  // Puts `frames` at the end of the sound at the present ratio.
  void Resample(std::span<const pc::StereoFrame> frames);
  // Follows the device by the queue's `total` as `count` more frames have come.
  void Follow(size_t total, size_t count);
  // Adds `count` frames at the end of the frames not yet queued.
  void Lengthen(size_t count);
  // Leaves out up to `count` of the frames not yet queued.
  void Shorten(size_t count);

  std::vector<pc::StereoFrame> sound_;  // the last frames: those queued (as far back as a mend needs), then not
  size_t queued_ = 0;                   // of sound_
  bool silent_ = true;                  // nothing has sounded since the start or the last fade-out

  std::vector<pc::StereoFrame> coming_{pc::StereoFrame{}};  // the frames to resample from, one before the next
  double position_ = 0;                                     // past coming_[1], of the next frame resampled

  double ratio_ = 1.0;
  double level_ = 0;  // how far the queue is above its target, as a share of it, smoothed
  double drift_ = 0;  // the device's rate against the host's, as far as it is known, less 1

  std::vector<pc::StereoFrame> out_;
};

}  // namespace host
