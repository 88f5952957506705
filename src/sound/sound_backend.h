#pragma once

#include <cstdint>

// What each edition's sound back-end defines, once, for the game to play on: the general edition's in
// sound/devices (one device of four, chosen at the start), the Tandy edition's in sound/tandy (the Tandy 1000
// and PCjr chip alone).

// The sound module's start: the device to play on, or a refusal, and the exit procedure that silences it when
// the program ends while it sounds.
void InitSound();

// Three voices for all the game's sound: each has a frequency in Hz (0: silent), a volume from 0 to 15 and a
// priority (the higher wins a device that has only one voice). A voice keeps sounding until it is set again.
void SetVoice(uint16_t voice, uint16_t frequency, uint16_t volume, uint16_t priority);
void SilenceAllVoices();
// The device readied for the voices at the program's start-up, and silenced at its shut-down.
void StartSound();
void StopSound();
// Whether the voices play on the PC speaker, which sounds only one of them at a time.
bool OnPcSpeaker();
