/*
 * Keeps the device's queue between its marks: Feed answers the frames to queue next, and FadeOut
 * ends the sound from last_, the last frame given out, which both keep up to date.
 */
#include "host/audio_queue.h"

#include <algorithm>

namespace host {
namespace {

pc::StereoFrame Clamped(pc::StereoFrame frame) {
  return {std::clamp(frame.left, -1.0f, 1.0f), std::clamp(frame.right, -1.0f, 1.0f)};
}

}  // namespace

std::span<const pc::StereoFrame> AudioQueue::Feed(size_t queued, std::span<const pc::StereoFrame> frames) {
  out_.clear();
  const size_t total = queued + frames.size();
  if (total < kLowMark) {
    // The held frames go ahead of the new ones: with 100 queued and 200 new, 660 held frames and
    // the 200 make the target of 960.
    out_.assign(kTarget - total, last_);
  } else if (total > kHighMark) {
    frames = frames.last(kTarget > queued ? std::min(kTarget - queued, frames.size()) : 0);
  }
  for (const pc::StereoFrame& frame : frames) out_.push_back(Clamped(frame));
  if (!out_.empty()) last_ = out_.back();
  return out_;
}

std::span<const pc::StereoFrame> AudioQueue::FadeOut() {
  out_.clear();
  for (size_t i = 1; i <= kFadeFrames; ++i) {
    const float gain = float(kFadeFrames - i) / float(kFadeFrames);
    out_.push_back({last_.left * gain, last_.right * gain});
  }
  last_ = {};
  return out_;
}

std::chrono::microseconds AudioQueue::TimeToLowMark(size_t queued) {
  constexpr std::chrono::microseconds kLeast{1000};
  if (queued <= kLowMark) return kLeast;
  return std::max(kLeast, std::chrono::microseconds((queued - kLowMark) * 1000 / kFramesPerMs));
}

}  // namespace host
