#pragma once

#include <cstddef>
#include <span>

#include "host/queued_audio.h"
#include "pc/mixer.h"

namespace host {

// The machine's sound on the web page's audio device (WebAudio), as stereo float frames at 48000 Hz through a
// queue of the page's. A browser plays it once the player has touched the page: until then what is queued waits
// in vain and is kept to the queue's marks.
class WebAudio final : public QueuedAudio {
 public:
  WebAudio();

  bool Opened() const override { return opened_; }
  size_t Queued() const override;

 private:
  void Queue(std::span<const pc::StereoFrame> frames) override;
  void Start() override;

  bool opened_;
};

}  // namespace host
