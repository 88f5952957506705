/*
 * Turns a voice's frequency and volume into SAA1099 register writes, each an address followed by
 * its data. AllocateCmsOctaveShadow must run before CmsTone, which changes one half of a shared
 * octave byte and takes the other channel's half from the shadow. CmsReset zeroes the chip and the
 * shadow together so that they agree.
 */
#include "sound/devices/cms_driver.h"

#include <span>

#include "pc/machine.h"
#include "pc/program_load.h"
#include "pc/runtime.h"
#include "sound/devices/sound_device.h"

namespace {

constexpr uint16_t SHADOW_SIZE = 12;
constexpr uint8_t FREQUENCY_ENABLE = 0x14;
constexpr uint8_t SOUND_CONTROL = 0x1C;

std::span<uint8_t> cmsOctaveShadow;
const pc::ProgramVariables variables{cmsOctaveShadow};

uint16_t DataPort(uint16_t chip) { return static_cast<uint16_t>(soundPort + 2 * chip); }
uint16_t AddressPort(uint16_t chip) { return static_cast<uint16_t>(soundPort + 2 * chip + 1); }

void WriteRegister(uint16_t chip, uint8_t reg, uint8_t value) {
  pc::Out(AddressPort(chip), reg);
  pc::Out(DataPort(chip), value);
}

void ClearOctaves() {
  // With no block allocated the span is empty and the loop does nothing.
  for (size_t k = 0; k < 6 && k < cmsOctaveShadow.size(); ++k) cmsOctaveShadow[k] = 0;
}

}  // namespace

void AllocateCmsOctaveShadow() { cmsOctaveShadow = pc::GetMem(SHADOW_SIZE); }

void FreeCmsOctaveShadow() {
  pc::FreeMem(cmsOctaveShadow);
  cmsOctaveShadow = {};
}

void CmsTone(uint16_t voice, uint16_t frequency, uint16_t volume) {
  const auto chip = static_cast<uint16_t>(voice / 6);
  const auto channel = static_cast<uint8_t>(voice % 6);
  uint8_t amplitude = 0;
  uint8_t frequencyByte = 0;
  uint8_t octave = 0;
  if (frequency >= 32 && frequency <= 7823 && volume != 0) {
    octave = 4;
    uint16_t f = frequency;
    // Doubling or halving brings f into 489 to 977, which keeps the table index within 0 to 127
    // and the octave within 0 to 7. For 440 Hz, f becomes 880 and the octave 3; the index is 391 *
    // 128 / 489 = 102, where the table holds 227.
    while (f < 489) {
      f = static_cast<uint16_t>(f * 2);
      --octave;
    }
    while (f > 977) {
      f = static_cast<uint16_t>(f >> 1);
      ++octave;
    }
    frequencyByte = CMS_NOTE_TABLE[(f - 489u) * 128u / 489u];
    // Both nibbles, one for each stereo side, get the same volume: 10 becomes AAh.
    amplitude = static_cast<uint8_t>((volume & 0x0F) | (volume << 4));
  }
  WriteRegister(chip, channel, amplitude);
  WriteRegister(chip, static_cast<uint8_t>(0x08 + channel), frequencyByte);
  // A pair of channels shares an octave register: the even one in bits 0-2, the odd one in bits 4-6.
  uint8_t& shadow = cmsOctaveShadow[voice / 2];
  // Each mask keeps the other channel's bits: with 04h in the shadow, octave 3 on the odd channel
  // gives 34h.
  shadow = (channel & 1) == 0 ? static_cast<uint8_t>((shadow & 0xF8) | octave)
                              : static_cast<uint8_t>((shadow & 0x8F) | octave << 4);
  WriteRegister(chip, static_cast<uint8_t>(0x10 + (channel >> 1)), shadow);
  // Channels are never disabled; silence is amplitude 0.
  pc::Out(AddressPort(chip), FREQUENCY_ENABLE);
  const uint8_t enabled = pc::In(DataPort(chip));
  pc::Out(DataPort(chip), static_cast<uint8_t>(enabled | 1 << channel));
}

void CmsReset() {
  for (uint8_t reg = 0x00; reg <= 0x1F; ++reg) WriteRegister(0, reg, 0);
  WriteRegister(0, SOUND_CONTROL, 0x03);
  ClearOctaves();
}
