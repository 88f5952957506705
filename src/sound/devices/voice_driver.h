#pragma once

#include <cstdint>

#include "sound/devices/sound_device.h"

// The general edition's voices on the device the sound start-up chose.

// Chooses the device, once, and its port: the voices play on that device's driver from then on.
void SelectSoundDevice(uint16_t device, uint16_t port);
// Takes what the chosen device needs from the heap, and installs the exit procedure that silences the device when
// the program ends while it sounds and gives that back.
void ReadySoundDevice();
// The frequency a voice was last set to (0: silent).
uint16_t VoiceFrequency(uint16_t voice);
