#pragma once

#include <span>

#include "pc/mixer.h"

namespace host {

// Where the machine's sound goes. A file takes all of it, on either clock. An audio device is live: it plays
// the sound as it comes, at the pace of the host's clock, so it plays only while the machine's clock is real,
// it must be fed before it runs dry, and it fades out while the game is held.
class SoundSink {
 public:
  virtual ~SoundSink() = default;

  // The frames made since the last call.
  virtual void Write(std::span<const pc::StereoFrame> frames) = 0;
  // Whether it takes frames: once stopped, or closed, it takes no more.
  virtual bool Playing() const = 0;

  virtual bool Live() const { return false; }
  // A live sink ends its sound for good, with a fade: the clock has left real time.
  virtual void Stop() {}
  // A live sink fades out for a hold of the game (a pause) and plays silence until the next frames, which fade in.
  virtual void Hold() {}
};

}  // namespace host
