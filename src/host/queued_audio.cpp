/*
 * Feeds a device's queue through AudioQueue, with started_, stopped_ and risen_ deciding what
 * Write, Stop and Hold still do.
 */
#include "host/queued_audio.h"

namespace host {

void QueuedAudio::Write(std::span<const pc::StereoFrame> frames) {
  if (!Playing()) return;
  Queue(queue_.Feed(Queued(), FadeIn(frames)));
  if (!started_) {
    Start();
    started_ = true;
  }
}

void QueuedAudio::Stop() {
  if (!Playing()) return;
  if (started_) Queue(queue_.FadeOut());
  stopped_ = true;
}

void QueuedAudio::Hold() {
  if (!Playing() || !started_) return;
  Queue(queue_.FadeOut());
  risen_ = 0;
}

std::span<const pc::StereoFrame> QueuedAudio::FadeIn(std::span<const pc::StereoFrame> frames) {
  if (risen_ >= AudioQueue::kFadeFrames) return frames;
  // The given frames are const, so the ramp is made in a copy; the span answered holds until the
  // next ramp refills it.
  rising_.assign(frames.begin(), frames.end());
  for (pc::StereoFrame& frame : rising_) {
    if (risen_ >= AudioQueue::kFadeFrames) break;
    const float gain = float(risen_++) / float(AudioQueue::kFadeFrames);
    frame = {frame.left * gain, frame.right * gain};
  }
  return rising_;
}

}  // namespace host
