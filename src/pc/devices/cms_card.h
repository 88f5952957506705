#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/devices/saa1099.h"
#include "pc/mixer.h"

namespace pc {

// The card's output stage for one chip: the chip's level, which changes at exact moments, becomes 48 kHz frames.
// Each change is spread over the frames around it as a band-limited step, so that edges neither alias into
// tones of their own nor jitter to the frame grid, and a leaky integrator takes the level's DC away as the card's
// coupling capacitors do. The frames come out 15 to 16 frames (a third of a millisecond) after their moment.
class BandLimitedSteps {
 public:
  static constexpr int kTaps = 32;
  static constexpr uint32_t kPhases = 128;

  explicit BandLimitedSteps(Mixer& mixer) : mixer_(mixer) {}

  // A change of the level by (left, right) at `phase` (of kPhases) into frame `frame`. The frames before it are
  // made first; it must not be one of those made already.
  void Add(uint64_t frame, uint32_t phase, float left, float right);
  // Makes the frames up to (not including) `end`.
  void Make(uint64_t end);
  // Hands the frames made since the last time to the mixer.
  void Send();
  // Forgets the sound so far and goes on from frame `frame` with silence: while nobody listens.
  void Restart(uint64_t frame);

 private:
  static constexpr uint64_t kRing = 64;  // more than kTaps: the frames a step still reaches, from next_ on

  // Nothing left to make but silence.
  bool Quiet() const { return left_ == 0 && right_ == 0 && next_ >= reached_; }

  Mixer& mixer_;
  // The band-limited changes of the frames from next_ on, by frame mod kRing.
  std::array<float, kRing> leftChanges_{};
  std::array<float, kRing> rightChanges_{};
  double left_ = 0;  // the integrator: the level without its DC
  double right_ = 0;
  uint64_t next_ = 0;     // the next frame to make
  uint64_t reached_ = 0;  // the frame after the last one that a change reaches
  uint64_t first_ = 0;    // the frame of made_[0]
  std::vector<StereoFrame> made_;
};

// The Creative Music System / Game Blaster: two SAA1099s on the card's own 7.15909 MHz clock (the bus's 14.31818
// MHz halved), at 16 ports from its base. Base+0 is the data port and base+1 the address port of the first chip,
// base+2 and base+3 those of the second; left and right of both chips make the card's stereo output. The chips
// cannot be read: their ports read FFh. The card's own latch takes a byte at base+6 or +7 and gives it back at
// base+Ah or +Bh (FFh until then), and base+4 and +5 read 7Fh.
class CmsCard final : public Device, public SoundSource {
 public:
  static constexpr uint64_t kClockHz = 7'159'090;

  CmsCard(const Clock& clock, Mixer& mixer, uint16_t base);

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  void RenderUntil(uint64_t us) override;

 private:
  // A chip, its output stage and the level it last passed on.
  struct Chip final : Saa1099::Sink {
    explicit Chip(Mixer& mixer) : frames(mixer) {}
    void Step(uint64_t cycle, Saa1099::Output output) override;

    Saa1099 saa;
    BandLimitedSteps frames;
    Saa1099::Output level;
  };

  // The first cycle of the card's clock at or after emulated microsecond `us`.
  static uint64_t CycleAt(uint64_t us);

  const Clock& clock_;
  Mixer& mixer_;
  uint16_t base_;
  std::array<Chip, 2> chips_;
  std::array<uint8_t, 2> latches_{0xFF, 0xFF};
};

}  // namespace pc
