#pragma once

#include <array>
#include <cstdint>

// The CMS / Game Blaster: voice v is channel v mod 6 of SAA1099 chip v div 6, at the card's base port.

// The octave registers cannot be read back, so their last values are kept in a 12-byte block on the heap.
void AllocateCmsOctaveShadow();
void FreeCmsOctaveShadow();

void CmsTone(uint16_t voice, uint16_t frequency, uint16_t volume);
// Every register of chip 0 to 0, then its sound on, and the octaves kept to 0.
void CmsReset();

// The frequency register's value for each 128th of the octave from 489 to 977 Hz.
inline constexpr std::array<uint8_t, 128> CMS_NOTE_TABLE{
    0,   3,   7,   11,  15,  19,  23,  27,  31,  34,  38,  41,  45,  48,  51,  55,  58,  61,  64,  66,  69,  72,
    75,  77,  80,  83,  86,  88,  91,  94,  96,  99,  102, 104, 107, 109, 112, 114, 116, 119, 121, 123, 125, 128,
    130, 132, 134, 136, 138, 141, 143, 145, 147, 149, 151, 153, 155, 157, 159, 161, 162, 164, 166, 168, 170, 172,
    174, 175, 177, 179, 181, 182, 184, 186, 188, 189, 191, 193, 194, 196, 197, 199, 200, 202, 203, 205, 206, 208,
    209, 210, 212, 213, 214, 216, 217, 218, 219, 221, 222, 223, 225, 226, 227, 228, 229, 231, 232, 233, 234, 235,
    236, 237, 239, 240, 241, 242, 243, 244, 245, 246, 247, 249, 250, 251, 252, 253, 254, 255};
