#pragma once

#include <cstdint>

// Three voices for all the game's sound: each has a frequency in Hz (0: silent), a volume from 0 to 15 and a
// priority (the higher wins a device that has only one voice). A voice keeps sounding until it is set again.
// Each edition's sound back-end has its own.

void SetVoice(uint16_t voice, uint16_t frequency, uint16_t volume, uint16_t priority);
void SilenceAllVoices();
void StartSound();
void StopSound();
// Whether the voices play on the PC speaker, which sounds only one of them at a time.
bool OnPcSpeaker();
