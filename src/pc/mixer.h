#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pc {

// One moment of the machine's sound, left and right, each about -1 to 1.
struct StereoFrame {
  float left = 0;
  float right = 0;
};

// Where the sound devices of the machine meet: each renders its frames into the mixer, which sums them and hands
// them on once every device has rendered them. Frame n is the sound of the emulated time from n / kSampleRate
// seconds to the next frame's.
class Mixer {
 public:
  static constexpr uint32_t kSampleRate = 48000;

  // Hands on `gain` times the devices' sum.
  explicit Mixer(float gain = 1) : gain_(gain) {}

  // The frame that emulated microsecond `us` falls in: the frames before it are the sound up to `us`.
  static uint64_t FrameAt(uint64_t us);

  // Whether anyone takes the sound. While nobody does, the devices follow every write but synthesize nothing.
  bool Listening() const { return listening_; }
  void SetListening(bool listening) { listening_ = listening; }

  // Adds a device's frames, the first of them frame `first`. Frames already taken are too late and are dropped.
  void Add(uint64_t first, std::span<const StereoFrame> frames);
  // Hands the summed frames up to (not including) frame `end`, at the gain, to `take`, and forgets them.
  void Take(uint64_t end, const std::function<void(std::span<const StereoFrame>)>& take);

  // The first frame not yet taken.
  uint64_t Taken() const { return taken_; }

 private:
  float gain_;
  uint64_t taken_ = 0;
  std::vector<StereoFrame> pending_;  // frames from taken_ on
  bool listening_ = false;
};

// A device that makes sound. It renders its output up to an emulated time into the mixer: before every change of
// its registers, and whenever the machine asks for the sound so far.
class SoundSource {
 public:
  virtual ~SoundSource() = default;
  virtual void RenderUntil(uint64_t us) = 0;
};

}  // namespace pc
