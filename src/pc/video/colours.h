#pragma once

#include <array>
#include <cstdint>

namespace pc::video {

// An EGA/VGA 6-bit colour rgbRGB (bits 5-3 the secondary, one-third intensity, bits 2-0 the primary, two-thirds)
// as the monitor shows it, in 0xRRGGBB. The VGA's DAC holds exactly these 64 colours in its BIOS state.
uint32_t Rgb6Colour(uint8_t value);

// The palette registers that the EGA and VGA BIOS load for colour text: the 16 colours of an RGBI monitor, brown
// at 6 (the monitor halves the green of dark yellow; the EGA gets it from a secondary green instead).
inline constexpr std::array<uint8_t, 16> kRgbiPalette{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// Colour number 0-15 of an RGBI monitor (CGA, PCjr, Tandy, MCGA) in 0xRRGGBB.
uint32_t RgbiColour(uint8_t colour);

}  // namespace pc::video
