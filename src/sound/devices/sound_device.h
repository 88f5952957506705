#pragma once

#include <cstdint>

// The general edition's one sound device, chosen at start-up, and its base port.

inline constexpr uint16_t SOUND_DEVICE_SPEAKER = 1;
inline constexpr uint16_t SOUND_DEVICE_TANDY = 2;
inline constexpr uint16_t SOUND_DEVICE_CMS = 3;
inline constexpr uint16_t SOUND_DEVICE_ADLIB = 4;
extern uint16_t soundDevice;
extern uint16_t soundPort;
