#pragma once

#include <cstdint>

#include "sound/devices/sound_device.h"

// The general edition's voices on the device the sound start-up chose.

// Installs the exit procedure that silences the device when the program ends while it sounds, and frees what
// the device needed.
void InstallSoundExitHandler();
// The frequency a voice was last set to (0: silent).
uint16_t VoiceFrequency(uint16_t voice);
