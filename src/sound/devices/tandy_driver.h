#pragma once

#include <cstdint>

// The three tone channels of the PCjr and Tandy 1000 sound chip at port C0h, which both editions play on.

inline constexpr uint16_t TANDY_PORT = 0xC0;

// Channel `voice` to `frequency` (Hz; 0 silent) at `volume` (0 to 15).
void TandyTone(uint16_t voice, uint16_t frequency, uint16_t volume);
// Routes the chip to the machine's speaker output.
void RouteTandySound();
// The three tone channels to silence; the noise channel is left alone.
void SilenceTandyTones();
// Whether the machine is a PCjr or a Tandy 1000, as the BIOS ROM tells them: those have the chip.
bool DetectTandySound();
