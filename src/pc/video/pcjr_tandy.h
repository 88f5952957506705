#pragma once

#include <cstdint>

#include "pc/video/cga.h"

namespace pc::video {

// The PCjr: a CGA-class 6845 with its video gate array in place of the mode control port. The gate array is
// reached through port 3DAh alone: reading it puts the toggle back to the address, and the writes then
// alternate between a register address and its value. Register 0 bit 3 enables the video, bits 1 and 4 select
// the 16-colour graphics; register 3 bit 1 makes attribute bit 7 blink; register 1 masks the colours and
// registers 10h-1Fh are the palette.
class PcjrDisplay : public CgaClassDisplay {
 public:
  PcjrDisplay(const Clock& clock, DisplayMemory memory) : CgaClassDisplay(PcjrBoard(), clock, memory) {}

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

 private:
  bool addressNext_ = true;
  uint8_t address_ = 0;
};

// The Tandy 1000: a CGA with the mode control port, plus a video array whose address goes to port 3DAh and
// whose value goes to port 3DEh; register 1 masks the colours, register 3 bit 4 selects 16-colour graphics
// (with bit 1 of the mode control port) and registers 10h-1Fh are the palette.
class TandyDisplay : public CgaClassDisplay {
 public:
  TandyDisplay(const Clock& clock, DisplayMemory memory) : CgaClassDisplay(TandyBoard(), clock, memory) {}

  void Out(uint16_t port, uint8_t value) override;

 private:
  uint8_t address_ = 0;
};

}  // namespace pc::video
