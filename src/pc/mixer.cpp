/*
 * Sums the devices' frames in a queue whose front is frame taken_. Add may be called for
 * overlapping ranges in any order, but Take moves the front on, so devices must render up to its
 * end first.
 */
#include "pc/mixer.h"

#include <algorithm>

namespace pc {

uint64_t Mixer::FrameAt(uint64_t us) {
  // us * 48000 / 1000000, done in two parts so that the product never overflows.
  return us / 1'000'000 * kSampleRate + us % 1'000'000 * kSampleRate / 1'000'000;
}

void Mixer::Add(uint64_t first, std::span<const StereoFrame> frames) {
  if (first < taken_) {
    // With taken_ at 100, 30 frames from 90 lose their first 10 and start at 100.
    const uint64_t late = std::min<uint64_t>(taken_ - first, frames.size());
    frames = frames.subspan(late);
    first += late;
  }
  if (frames.empty()) return;
  const size_t at = first - taken_;
  if (pending_.size() < at + frames.size()) pending_.resize(at + frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    pending_[at + i].left += frames[i].left;
    pending_[at + i].right += frames[i].right;
  }
}

void Mixer::Take(uint64_t end, const std::function<void(std::span<const StereoFrame>)>& take) {
  if (end <= taken_) return;
  const size_t count = end - taken_;
  // Frames that no device reached become silence, and they are dropped even without a taker.
  if (pending_.size() < count) pending_.resize(count);
  if (take) {
    const std::span<StereoFrame> frames = std::span(pending_).first(count);
    if (gain_ != 1) {
      for (StereoFrame& frame : frames) frame = {frame.left * gain_, frame.right * gain_};
    }
    take(frames);
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  taken_ = end;
}

}  // namespace pc
