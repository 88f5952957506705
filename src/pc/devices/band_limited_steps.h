#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/mixer.h"

namespace pc {

// A moment among the mixer's frames: frame `frame` and `phase` kPhases-ths of the way on to the next. Frame n is
// the sound at the moment n / Mixer::kSampleRate seconds.
struct FrameMoment {
  static constexpr uint32_t kPhases = 1 << 16;

  // The moment of tick `tick` of a clock that ticks `ticks` times while the mixer makes `frames` frames.
  static constexpr FrameMoment OfTick(uint64_t tick, uint64_t ticks, uint64_t frames) {
    // tick * frames * kPhases / ticks, in two parts so that the product does not overflow: ticks * frames stays
    // far below 2^48 for every clock of the machine.
    const uint64_t at = tick / ticks * frames * kPhases + tick % ticks * frames * kPhases / ticks;
    return {.frame = at / kPhases, .phase = static_cast<uint32_t>(at % kPhases)};
  }

  uint64_t frame = 0;
  uint32_t phase = 0;
};

// The output stage of the devices that make a level which changes at exact moments: the square-wave chips and
// the speaker. Each change of the level becomes a band-limited step, spread over the frames around its moment
// so that it neither folds high harmonics back into tones of their own nor jitters to the frame grid. The steps
// add up in a leaky integrator, which is a DC blocker, as the coupling capacitor of a card is: a level that
// holds dies away to exactly 0. A device that makes its own frames (the Adlib) puts its levels in frame by frame
// and gets the same DC blocker.
//
// The sound of a step is kDelay frames late: the step is half way up kDelay frames after its moment.
template <size_t kChannels>
class BandLimitedSteps {
 public:
  // A step reaches the kTaps frames after the one its moment falls in.
  static constexpr size_t kTaps = 56;
  static constexpr double kDelay = (kTaps - 1) / 2.0;
  using Level = std::array<float, kChannels>;

  // Steps into `mixer`, through a DC blocker with its corner at `cornerHz`.
  BandLimitedSteps(Mixer& mixer, double cornerHz);

  // The level becomes `level` at moment `at`. A moment in a frame already made counts as the first frame to make.
  void Step(FrameMoment at, const Level& level);
  // The level of frame `frame` is `level`, made at the frame rate already: it needs no spreading.
  void Put(uint64_t frame, const Level& level);
  // Makes the frames before `end` and hands every frame made to the mixer. While nobody listens it makes none
  // and goes on from `end` as Restart does, from the level the steps have moved to.
  void Render(uint64_t end);
  // Forgets the sound so far and goes on from frame `frame` in silence at `level`, as if it had settled there:
  // for a device that follows its level without stepping while nobody listens.
  void Restart(uint64_t frame, const Level& level);

 private:
  // The changes of the frames from next_ on, by frame mod kRing: kRing is more than the frames a step reaches.
  // A step's changes go to kTaps places one after the other, on beyond the ring's end where they run over it.
  static constexpr size_t kRing = 2 * kTaps;
  static constexpr size_t kBatch = 512;  // frames handed to the mixer at once

  // Whether the level moving to `level` makes a change to be heard; while nobody listens it only moves on.
  bool Heard(const Level& level);
  // Nothing left to make but silence, which the mixer has where nobody adds to it.
  bool Quiet() const;
  void Make(uint64_t end);
  void Send();

  Mixer& mixer_;
  const double pole_;
  Level level_{};
  std::array<std::array<float, kRing + kTaps>, kChannels> changes_{};
  std::array<double, kChannels> output_{};  // the integrator: the level without its DC
  uint64_t next_ = 0;                       // the next frame to make
  uint64_t reached_ = 0;                    // the frame after the last one that a change reaches
  std::array<StereoFrame, kBatch> batch_{};
  uint64_t batchFirst_ = 0;
  size_t batched_ = 0;
};

extern template class BandLimitedSteps<1>;
extern template class BandLimitedSteps<2>;

}  // namespace pc
