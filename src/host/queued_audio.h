#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "host/audio_queue.h"
#include "host/sound_sink.h"
#include "pc/mixer.h"

namespace host {

// A live sink on an audio device that plays from a queue of its own at the host's pace: SDL's device, or the web
// page's. The queue is kept between its marks (AudioQueue); the sound starts with silence and ends with a fade,
// and fades out for a hold and back in after it, so that nothing clicks. A device says how much waits in its
// queue and takes more; the first frames given start it.
class QueuedAudio : public SoundSink {
 public:
  // Queues the frames that have come; the device plays from the first call on.
  void Write(std::span<const pc::StereoFrame> frames) override;
  bool Playing() const override { return Opened() && !stopped_; }
  bool Live() const override { return true; }
  void Stop() override;
  void Hold() override;

  // Whether there is a device at all.
  virtual bool Opened() const = 0;
  // The frames in the device's queue, not yet played.
  virtual size_t Queued() const = 0;

 protected:
  // Whether the sound has started: a device that goes with sound in its queue lets it play out first.
  bool Started() const { return started_; }

 private:
  // Puts `frames` at the end of the device's queue.
  virtual void Queue(std::span<const pc::StereoFrame> frames) = 0;
  // The device starts playing its queue.
  virtual void Start() = 0;

  // `frames` rising from silence, where the fade-in after a hold has not yet reached the full level.
  std::span<const pc::StereoFrame> FadeIn(std::span<const pc::StereoFrame> frames);

  AudioQueue queue_;
  bool started_ = false;
  bool stopped_ = false;
  size_t risen_ = AudioQueue::kFadeFrames;  // frames of the fade-in played since the last hold
  std::vector<pc::StereoFrame> rising_;
};

}  // namespace host
