#pragma once

#include <cstdint>

#include "pc/display.h"

namespace test::video {

// The dot at (x, y) of a raster.
inline uint32_t Dot(const pc::Raster& raster, unsigned x, unsigned y) {
  return raster.pixels[size_t{y} * raster.width + x];
}

// Writes one character cell of the 80-column screen.
inline void PutCell(pc::DisplayMemory memory, unsigned row, unsigned column, uint8_t code, uint8_t attribute) {
  memory[row * 160 + column * 2] = code;
  memory[row * 160 + column * 2 + 1] = attribute;
}

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kBlue = 0x0000AA;
inline constexpr uint32_t kBrown = 0xAA5500;
inline constexpr uint32_t kGrey = 0xAAAAAA;
inline constexpr uint32_t kLightBlue = 0x5555FF;
inline constexpr uint32_t kYellow = 0xFFFF55;
inline constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace test::video
