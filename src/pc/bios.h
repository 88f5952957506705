#pragma once

#include <array>
#include <cstdint>

#include "pc/profile.h"

namespace pc {

// An interrupt handler of the program or of the BIOS. A handler runs with interrupts disabled and returns as
// an IRET would.
using InterruptHandler = void (*)();

// What the system BIOS and the memory below 1 MB show the program: the interrupt vectors, the ROM bytes that
// tell the machine apart, the time-of-day count and the system configuration service.
class Bios {
 public:
  explicit Bios(Profile profile);

  InterruptHandler Vector(uint8_t number) const { return vectors_[number]; }
  void SetVector(uint8_t number, InterruptHandler handler) { vectors_[number] = handler; }

  // A byte of the memory map; reads of memory that the virtual PC does not model give 0xFF.
  uint8_t PeekByte(uint16_t segment, uint16_t offset) const;

  // INT 15h AH=C0h: true when the BIOS has the service (carry clear).
  bool SystemConfiguration() const { return InfoOf(profile_).systemConfiguration; }

  // INT 08h, the BIOS handler of IRQ 0: counts the time of day and raises INT 1Ch.
  void TimerInterrupt();
  uint32_t TimeOfDay() const { return timeOfDay_; }

  // The handler that a BIOS puts on vectors nobody uses: a bare IRET.
  static void Iret();

 private:
  Profile profile_;
  std::array<InterruptHandler, 256> vectors_;
  uint32_t timeOfDay_ = 0;
};

}  // namespace pc
