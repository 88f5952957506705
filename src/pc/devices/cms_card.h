#pragma once

#include <array>
#include <cstdint>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/devices/band_limited_steps.h"
#include "pc/devices/saa1099.h"
#include "pc/mixer.h"

namespace pc {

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
  // A chip and its output stage, which takes the coupling capacitors' DC away.
  struct Chip final : Saa1099::Sink {
    explicit Chip(Mixer& mixer);
    void Step(uint64_t cycle, Saa1099::Output output) override;

    Saa1099 saa;
    BandLimitedSteps<2> frames;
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
