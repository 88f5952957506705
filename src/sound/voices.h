#pragma once

#include <cstdint>

// Three voices for all the game's sound: each has a frequency in Hz (0: silent), a volume from 0 to 15 and a
// priority (the higher wins a device that has only one voice). A voice keeps sounding until it is set again.

// The device the voices play on, chosen at start-up, and its base port.
inline constexpr uint16_t SOUND_DEVICE_SPEAKER = 1;
inline constexpr uint16_t SOUND_DEVICE_TANDY = 2;
inline constexpr uint16_t SOUND_DEVICE_CMS = 3;
inline constexpr uint16_t SOUND_DEVICE_ADLIB = 4;
extern uint16_t soundDevice;
extern uint16_t soundPort;

void SetVoice(uint16_t voice, uint16_t frequency, uint16_t volume, uint16_t priority);
void SilenceAllVoices();
// The frequency a voice was last set to (0: silent).
uint16_t VoiceFrequency(uint16_t voice);
void StartSound();
void StopSound();
