#pragma once

#include <cstdint>

// The general edition's one sound device, chosen at start-up, and its base port.

inline constexpr uint16_t SOUND_DEVICE_NONE = 0;
inline constexpr uint16_t SOUND_DEVICE_SPEAKER = 1;
inline constexpr uint16_t SOUND_DEVICE_TANDY = 2;
inline constexpr uint16_t SOUND_DEVICE_CMS = 3;
inline constexpr uint16_t SOUND_DEVICE_ADLIB = 4;

// The device chosen: one of the codes above, none until the start-up has chosen one.
uint16_t SoundDevice();
extern uint16_t soundPort;
