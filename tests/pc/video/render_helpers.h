#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "pc/display.h"

namespace pc {
inline void PrintTo(const Lines& lines, std::ostream* out) { *out << "lines " << lines.first << " to " << lines.end; }
}  // namespace pc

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

// The lines of `raster` that are not as they should be after `lines` of it were drawn over dots of `kept`: a line
// among them is to be that line of `whole`, any other all `kept`.
inline std::vector<unsigned> LinesAmiss(const pc::Raster& raster, const pc::Raster& whole, pc::Lines lines,
                                        uint32_t kept) {
  std::vector<unsigned> amiss;
  for (unsigned y = 0; y < raster.height; ++y) {
    const bool drawn = y >= lines.first && y < lines.end;
    for (unsigned x = 0; x < raster.width; ++x) {
      if (Dot(raster, x, y) != (drawn ? Dot(whole, x, y) : kept)) {
        amiss.push_back(y);
        break;
      }
    }
  }
  return amiss;
}

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kBlue = 0x0000AA;
inline constexpr uint32_t kBrown = 0xAA5500;
inline constexpr uint32_t kGrey = 0xAAAAAA;
inline constexpr uint32_t kLightBlue = 0x5555FF;
inline constexpr uint32_t kYellow = 0xFFFF55;
inline constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace test::video
