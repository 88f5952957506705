#pragma once

#include <array>
#include <cstdint>

// The Adlib: an OPL2 whose status and register-address port is the base port and whose data port follows it.
// Voice v is FM channel v, all three with one instrument.

// One register, with the waits the chip needs after the address and after the data: reads of its status.
void AdlibWrite(uint8_t reg, uint8_t value);
uint8_t AdlibStatus();

void AdlibTone(uint16_t voice, uint16_t frequency, uint16_t volume);
// Registers 01h to F4h to 0, then the waveform select on and the rhythm section's depth bits set.
void AdlibReset();
// The instrument into channels 0, 1 and 2.
void LoadAdlibInstrument();
// Every operator to its quietest and every channel keyed off, then the reset.
void SilenceAdlib();

// Registers 20h, 23h, 40h, 43h, 60h, 63h, 80h, 83h, E0h, E3h (each plus the channel's operator offset) and C0h
// (plus the channel).
inline constexpr std::array<uint8_t, 11> ADLIB_INSTRUMENT{0x61, 0x42, 0x00, 0x00, 0xE0, 0xD0,
                                                          0xFE, 0xDE, 0x01, 0x11, 0x01};
