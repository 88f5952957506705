/*
 * Programs timer channel 2 and the two speaker bits of port 61h, keeping that port's other bits as
 * they were.
 */
#include "sound/devices/speaker_driver.h"

#include "pc/machine.h"

namespace {

constexpr uint32_t PIT_CLOCK = 1193182;

}  // namespace

void SpeakerTone(uint16_t frequency) {
  const uint8_t control = pc::In(0x61);
  if (frequency == 0) {
    pc::Out(0x61, control & 0xFC);
    return;
  }
  pc::Out(0x61, control | 0x03);
  pc::Out(0x43, 0xB6);  // channel 2, low byte then high byte, mode 3 (square wave)
  // 440 Hz gives 2711, sent as 97h and then 0Ah; the quotient fits 16 bits from 19 Hz up.
  const auto divisor = static_cast<uint16_t>(PIT_CLOCK / frequency);
  pc::Out(0x42, static_cast<uint8_t>(divisor & 0xFF));
  pc::Out(0x42, static_cast<uint8_t>(divisor >> 8));
}
