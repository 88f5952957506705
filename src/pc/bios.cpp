/*
 * Answers memory reads from a few modelled addresses and runs the timer tick through the vector
 * table, which starts filled so that each entry can be called.
 */
#include "pc/bios.h"

namespace pc {

Bios::Bios(Profile profile) : profile_(profile) { vectors_.fill(&Iret); }

void Bios::Iret() {}

uint8_t Bios::PeekByte(uint16_t segment, uint16_t offset) const {
  // Addresses wrap at 1 MB: FFFF:0010 comes to 0x100000 and reads address 0.
  const uint32_t address = (uint32_t{segment} * 16 + offset) & 0xFFFFF;
  const ProfileInfo& info = InfoOf(profile_);
  switch (address) {
    case 0xFFFFE:
      return info.modelByte;
    case 0xFC000:
      return info.signatureByte;
    case 0x0046C:
    case 0x0046D:
    case 0x0046E:
    case 0x0046F:
      return static_cast<uint8_t>(timeOfDay_ >> (8 * (address - 0x0046C)));
    default:
      return 0xFF;
  }
}

void Bios::TimerInterrupt() {
  ++timeOfDay_;
  vectors_[0x1C]();
}

}  // namespace pc
