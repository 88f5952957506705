/*
 * Drives each tone channel with a divider in two bytes and an attenuation in a third, and
 * recognises the machine by ROM bytes without touching the chip.
 */
#include "sound/devices/tandy_driver.h"

#include "pc/machine.h"
#include "pc/registers.h"

namespace {

constexpr uint32_t CHIP_CLOCK = 111861;  // 3579545 Hz / 32

void ChooseChipAsSoundSource() {
  pc::Registers r;
  r.ax = 0x8003;
  pc::Interrupt(0x1A, r);
}

}  // namespace

void TandyTone(uint16_t voice, uint16_t frequency, uint16_t volume) {
  uint16_t divider = 0;
  uint8_t attenuation = 15;
  if (frequency > 0) {
    divider = static_cast<uint16_t>(CHIP_CLOCK / frequency);
    // Attenuation runs against volume: volume 15 gives 0, the loudest, and volume 0 gives 15,
    // silence.
    attenuation = static_cast<uint8_t>((15 - volume) & 0x0F);
  }
  const auto channel = static_cast<uint8_t>(voice * 0x20);
  // Voice 1 at 440 Hz has divider 254 (FEh), so AEh and then 0Fh go out.
  pc::Out(TANDY_PORT, static_cast<uint8_t>(0x80 | channel | (divider & 0x0F)));
  pc::Out(TANDY_PORT, static_cast<uint8_t>(divider >> 4));  // bits beyond the chip's ten go along, as bytes do
  pc::Out(TANDY_PORT, static_cast<uint8_t>(0x90 | channel | attenuation));
}

void RouteTandySound() {
  ChooseChipAsSoundSource();
  pc::Out(0x61, 0x6C);
  ChooseChipAsSoundSource();
}

void SilenceTandyTones() {
  for (const uint8_t silence : {0x9F, 0xBF, 0xDF}) pc::Out(TANDY_PORT, silence);
}

bool DetectTandySound() {
  const uint8_t model = pc::PeekByte(0xFFFF, 0x000E);
  // FFh is also the original PC's model byte, so a second ROM byte has to confirm the Tandy.
  return model == 0xFD || (model == 0xFF && pc::PeekByte(0xFC00, 0x0000) == 0x21);
}
