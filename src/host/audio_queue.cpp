#include "host/audio_queue.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// How quickly the rate follows the queue: the level is smoothed over a quarter of a second of frames, which
// the device takes in pieces; a queue a tenth of its target off moves the rate by kProportional / 10 at once,
// and the drift found goes on from there by kIntegral a second.
constexpr double kSmoothing = 12'000.0;
constexpr double kProportional = 0.05;
constexpr double kIntegral = 0.02;

pc::StereoFrame Clamped(pc::StereoFrame frame) {
  return {std::clamp(frame.left, -1.0f, 1.0f), std::clamp(frame.right, -1.0f, 1.0f)};
}

// Between `b` and `c` at `t` from 0 to 1, by the Catmull-Rom curve through the four frames.
float Interpolated(float a, float b, float c, float d, float t) {
  return b + 0.5f * t * (c - a + t * (2.0f * a - 5.0f * b + 4.0f * c - d + t * (3.0f * (b - c) + d - a)));
}

// `from` faded out and `to` faded in, at `step` of `steps`.
pc::StereoFrame Crossfaded(pc::StereoFrame from, pc::StereoFrame to, size_t step, size_t steps) {
  const float in = float(step + 1) / float(steps + 1);
  return {from.left * (1.0f - in) + to.left * in, from.right * (1.0f - in) + to.right * in};
}

}  // namespace

std::span<const pc::StereoFrame> AudioQueue::Feed(size_t queued, std::span<const pc::StereoFrame> frames) {
  Resample(frames);
  const size_t total = queued + (sound_.size() - queued_);
  Follow(total, frames.size());
  if (total < kLowMark) {
    Lengthen(kTarget - total);
  } else if (total > kHighMark) {
    Shorten(total - kTarget);
  }
  if (!frames.empty()) silent_ = false;
  const size_t end = std::max(queued_, sound_.size() - std::min(sound_.size(), kMendFrames));
  out_.assign(sound_.begin() + std::ptrdiff_t(queued_), sound_.begin() + std::ptrdiff_t(end));
  queued_ = end;
  // A mend plays at most the target's length again, crossfaded into.
  constexpr size_t kKept = kTarget + kMendFrames;
  if (queued_ > kKept) {
    sound_.erase(sound_.begin(), sound_.begin() + std::ptrdiff_t(queued_ - kKept));
    queued_ = kKept;
  }
  return out_;
}

void AudioQueue::Resample(std::span<const pc::StereoFrame> frames) {
  for (const pc::StereoFrame& frame : frames) coming_.push_back(Clamped(frame));
  const double step = 1.0 / ratio_;
  size_t at = 1 + size_t(position_);
  while (at + 2 < coming_.size()) {
    const auto t = float(position_ - std::floor(position_));
    const pc::StereoFrame& a = coming_[at - 1];
    const pc::StereoFrame& b = coming_[at];
    const pc::StereoFrame& c = coming_[at + 1];
    const pc::StereoFrame& d = coming_[at + 2];
    sound_.push_back(Clamped({Interpolated(a.left, b.left, c.left, d.left, t),
                              Interpolated(a.right, b.right, c.right, d.right, t)}));
    position_ += step;
    at = 1 + size_t(position_);
  }
  // The frame before the next one to resample stays, and those after it.
  const size_t used = at - 1;
  coming_.erase(coming_.begin(), coming_.begin() + std::ptrdiff_t(used));
  position_ -= double(used);
}

void AudioQueue::Follow(size_t total, size_t count) {
  const double error = (double(total) - double(kTarget)) / double(kTarget);
  level_ += (error - level_) * std::min(1.0, double(count) / kSmoothing);
  drift_ = std::clamp(drift_ - level_ * kIntegral * double(count) / double(pc::Mixer::kSampleRate), -kMostDrift,
                      kMostDrift);
  ratio_ = 1.0 + std::clamp(drift_ - kProportional * level_, -kMostDrift, kMostDrift);
}

void AudioQueue::Lengthen(size_t count) {
  const auto waiting = std::ptrdiff_t(queued_);
  // Before anything sounds, silence comes first, so that the sound starts without a click.
  if (silent_) {
    sound_.insert(sound_.begin() + waiting, count, pc::StereoFrame{});
    return;
  }
  // The sound's last piece of `count` frames is played again; the frames before it fade into the piece's start,
  // and its end goes on into the next frames as the sound's end did. A sound shorter than that had silence before it.
  const size_t seam = std::min(kMendFrames, sound_.size() - queued_);
  if (sound_.size() < count + seam) {
    const size_t missing = count + seam - sound_.size();
    sound_.insert(sound_.begin(), missing, pc::StereoFrame{});
    queued_ += missing;
  }
  const std::vector<pc::StereoFrame> piece(sound_.end() - std::ptrdiff_t(count + seam), sound_.end());
  const size_t end = sound_.size();
  for (size_t i = 0; i < seam; ++i) sound_[end - seam + i] = Crossfaded(sound_[end - seam + i], piece[i], i, seam);
  sound_.insert(sound_.end(), piece.begin() + std::ptrdiff_t(seam), piece.end());
}

void AudioQueue::Shorten(size_t count) {
  const size_t waiting = sound_.size() - queued_;
  if (waiting <= kMendFrames) return;
  count = std::min(count, waiting - kMendFrames);
  // The frames before the piece left out fade into the last ones.
  const size_t end = sound_.size();
  const size_t seam = end - count - kMendFrames;
  for (size_t i = 0; i < kMendFrames; ++i) {
    sound_[seam + i] = Crossfaded(sound_[seam + i], sound_[end - kMendFrames + i], i, kMendFrames);
  }
  sound_.resize(end - count);
}

std::span<const pc::StereoFrame> AudioQueue::FadeOut() {
  out_.assign(sound_.begin() + std::ptrdiff_t(queued_), sound_.end());
  const pc::StereoFrame last = sound_.empty() ? pc::StereoFrame{} : sound_.back();
  for (size_t i = 1; i <= kFadeFrames; ++i) {
    const float gain = float(kFadeFrames - i) / float(kFadeFrames);
    out_.push_back({last.left * gain, last.right * gain});
  }
  sound_.clear();
  queued_ = 0;
  silent_ = true;
  coming_.assign(1, pc::StereoFrame{});
  position_ = 0;
  return out_;
}

}  // namespace host
