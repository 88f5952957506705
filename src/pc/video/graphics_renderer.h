#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/display.h"
#include "pc/video/change_count.h"

namespace pc::video {

// The 16-colour graphics of the PCjr and the Tandy 1000 (BIOS mode 8, 160 by 200): two pixels a byte, the left
// one in the high nibble; the CRTC's row address picks the 8 KB bank of each scan line, so even lines come from
// the first bank and odd lines from the second.
struct GraphicsFrame {
  unsigned columns = 40;   // CRTC characters a line: two bytes, four pixels each
  unsigned dotRepeat = 2;  // monitor dots a CRTC dot; a pixel is two CRTC dots wide
  unsigned lines = 200;
  unsigned rowLines = 2;      // scan lines a CRTC row
  uint32_t startAddress = 0;  // in bytes
  bool enabled = true;
  std::array<uint32_t, 16> colours{};
};

inline constexpr uint32_t kGraphicsBankBytes = 0x2000;

// `lines` of the raster of `frame` drawn from `memory`, as Display::Render draws them.
void RenderGraphics(const GraphicsFrame& frame, DisplayMemory memory, Raster& raster, Lines lines = kEveryLine);

// The runs of lines of `frame` that show display memory where `changes` saw a change since the count `since`,
// as Display::ChangedLines tells them.
std::vector<Lines> ChangedGraphicsLines(const GraphicsFrame& frame, const ChangeCount& changes, uint64_t since);

// The game's picture in mode 8: row y of the first bank, 80 bytes a row, even x in the high nibble.
void ReadGraphicsGrid(DisplayMemory memory, const std::array<uint32_t, 16>& colours, PictureGrid& grid);

}  // namespace pc::video
