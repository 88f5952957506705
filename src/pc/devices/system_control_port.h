#pragma once

#include <cstdint>
#include <vector>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/mixer.h"

namespace pc {

// Port 61h: bit 0 gates the timer's channel 2, bit 1 lets its output through to the speaker, and on the PCjr
// and the Tandy 1000 bits 5 and 6 choose the sound source of the multiplexer. It reads back what was written.
// The sound devices that follow its bits watch it: each renders its sound so far before a write changes them.
class SystemControlPort : public Device {
 public:
  explicit SystemControlPort(const Clock& clock) : clock_(clock) {}

  uint8_t In(uint16_t) override { return value_; }
  void Out(uint16_t, uint8_t value) override;

  uint8_t Value() const { return value_; }
  bool Gate() const { return (value_ & 0x01) != 0; }
  bool SpeakerData() const { return (value_ & 0x02) != 0; }
  // Bits 5 and 6: 0 the timer, 1 the cassette, 2 the I/O channel, 3 the sound chip.
  uint8_t SoundSourceSelect() const { return (value_ >> 5) & 3; }
  // What the BIOS (INT 1Ah AH=80h) does to choose the multiplexer's source.
  void SelectSoundSource(uint8_t source);

  void Watch(SoundSource& source) { watchers_.push_back(&source); }

 private:
  void Change(uint8_t value);

  const Clock& clock_;
  uint8_t value_ = 0;
  std::vector<SoundSource*> watchers_;
};

}  // namespace pc
