/*
 * Plays tones on the OPL2 through register writes that all pass AdlibWrite and go to soundPort,
 * which must be set before any call. AdlibReset clears the instrument too, so LoadAdlibInstrument
 * has to follow it before AdlibTone can be heard. The volume given to a tone only decides between
 * key on and key off.
 */
#include "sound/devices/adlib_driver.h"

#include "pc/machine.h"
#include "sound/devices/sound_device.h"

namespace {

constexpr int READS_AFTER_ADDRESS = 6;
constexpr int READS_AFTER_DATA = 35;
constexpr std::array<uint8_t, 10> OPERATOR_REGISTERS{0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3};

void WaitReads(int reads) {
  for (int i = 0; i < reads; ++i) pc::In(soundPort);
}

}  // namespace

void AdlibWrite(uint8_t reg, uint8_t value) {
  pc::Out(soundPort, reg);
  WaitReads(READS_AFTER_ADDRESS);
  pc::Out(static_cast<uint16_t>(soundPort + 1), value);
  WaitReads(READS_AFTER_DATA);
}

uint8_t AdlibStatus() { return pc::In(soundPort); }

void AdlibTone(uint16_t voice, uint16_t frequency, uint16_t volume) {
  const auto channel = static_cast<uint8_t>(voice);
  if (frequency < 32 || frequency > 7823 || volume == 0) {
    AdlibWrite(static_cast<uint8_t>(0xB0 + channel), 0);  // key off
    return;
  }
  // In block 5 one step of the F-number is about 1.5 Hz, hence the 2/3. A number over ten bits is
  // halved and the block raised: 1760 Hz gives 1173, then 586 in block 6, written as 4Ah and 3Ah.
  auto fnum = static_cast<uint16_t>(frequency * 2 / 3);
  uint16_t block = 5;
  while (fnum > 1023) {
    fnum = static_cast<uint16_t>(fnum >> 1);
    ++block;
  }
  AdlibWrite(static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(fnum & 0xFF));
  AdlibWrite(static_cast<uint8_t>(0xB0 + channel),
             static_cast<uint8_t>(0x20 | (block & 7) << 2 | ((fnum >> 8) & 3)));  // key on
}

void AdlibReset() {
  for (int reg = 0x01; reg <= 0xF4; ++reg) AdlibWrite(static_cast<uint8_t>(reg), 0);
  AdlibWrite(0x01, 0x20);
  AdlibWrite(0xBD, 0xC0);
}

void LoadAdlibInstrument() {
  for (uint8_t channel = 0; channel < 3; ++channel) {
    // Adding the channel number finds the right operators only for channels 0 to 2.
    for (size_t i = 0; i < OPERATOR_REGISTERS.size(); ++i) {
      AdlibWrite(static_cast<uint8_t>(OPERATOR_REGISTERS[i] + channel), ADLIB_INSTRUMENT[i]);
    }
    AdlibWrite(static_cast<uint8_t>(0xC0 + channel), ADLIB_INSTRUMENT[10]);
  }
}

void SilenceAdlib() {
  // Levels and keys go first, because the zeros that AdlibReset writes to 40h and up mean full
  // level.
  for (int reg = 0x40; reg <= 0x55; ++reg) AdlibWrite(static_cast<uint8_t>(reg), 0xFF);
  for (int reg = 0xB0; reg <= 0xB8; ++reg) AdlibWrite(static_cast<uint8_t>(reg), 0);
  AdlibReset();
}
