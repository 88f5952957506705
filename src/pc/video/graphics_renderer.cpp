/*
 * Turns 16-colour graphics memory into monitor lines and finds which of those lines a memory
 * change touched. Drawing and change detection share one mapping from line to address, so the
 * bytes checked for a line are the bytes drawn on it. Both cut the height to the same raster
 * limit. The grid reader stands apart: it takes no frame and reads from offset 0, whatever the
 * start address.
 */
#include "pc/video/graphics_renderer.h"

#include <algorithm>
#include <utility>

#include "pc/video/text_renderer.h"

namespace pc::video {

namespace {

constexpr uint32_t kBankMask = kGraphicsBankBytes - 1;

// Where line `y` of `frame` starts: the bank of its scan line, and the address in the bank.
std::pair<uint32_t, uint32_t> LineStart(const GraphicsFrame& frame, unsigned y) {
  const unsigned row = y / frame.rowLines;
  return {(y % frame.rowLines & 1) * kGraphicsBankBytes, frame.startAddress + row * frame.columns * 2};
}

}  // namespace

void RenderGraphics(const GraphicsFrame& frame, DisplayMemory memory, Raster& raster, Lines lines) {
  const unsigned pixelDots = 2 * frame.dotRepeat;
  lines = SizeRaster(raster, frame.columns * 4 * pixelDots, frame.lines, lines);
  if (lines.first >= lines.end) return;
  if (!frame.enabled || frame.rowLines == 0) {
    const auto firstDot = raster.pixels.begin() + ptrdiff_t{lines.first} * raster.width;
    std::fill(firstDot, firstDot + ptrdiff_t{lines.end - lines.first} * raster.width, 0);
    return;
  }
  for (unsigned y = lines.first; y < lines.end; ++y) {
    const auto [bank, lineAddress] = LineStart(frame, y);
    uint32_t* out = &raster.pixels[size_t{y} * raster.width];
    uint32_t* const end = out + raster.width;
    for (uint32_t offset = 0; out < end; ++offset) {
      // Only the address within the bank is masked, so a line running past 1FFFh goes on at the
      // start of its own bank.
      const uint8_t byte = memory[bank + ((lineAddress + offset) & kBankMask)];
      for (const uint8_t pixel : {static_cast<uint8_t>(byte >> 4), static_cast<uint8_t>(byte & 0x0F)}) {
        for (unsigned dot = 0; dot < pixelDots && out < end; ++dot) *out++ = frame.colours[pixel];
      }
    }
  }
}

std::vector<Lines> ChangedGraphicsLines(const GraphicsFrame& frame, const ChangeCount& changes, uint64_t since) {
  // This comes before the blank test because a register change that turned the screen off still
  // needs the lines redrawn in black.
  if (!changes.OnlyMemorySince(since)) return {kEveryLine};
  if (!frame.enabled || frame.rowLines == 0) return {};
  const unsigned height = std::min(frame.lines, kMaxRasterSide);
  std::vector<Lines> runs;
  for (unsigned y = 0; y < height; ++y) {
    const auto [bank, lineAddress] = LineStart(frame, y);
    if (changes.Changed(since, bank, lineAddress, frame.columns * 2, kBankMask)) {
      AddLines(runs, {static_cast<uint16_t>(y), static_cast<uint16_t>(y + 1)});
    }
  }
  return runs;
}

void ReadGraphicsGrid(DisplayMemory memory, const std::array<uint32_t, 16>& colours, PictureGrid& grid) {
  for (int y = 0; y < PictureGrid::kHeight; ++y) {
    for (int x = 0; x < PictureGrid::kWidth; ++x) {
      const uint8_t byte = memory[static_cast<size_t>(y * 80 + x / 2)];
      grid.colours[static_cast<size_t>(y * PictureGrid::kWidth + x)] =
          static_cast<uint8_t>((x & 1) == 0 ? byte >> 4 : byte & 0x0F);
    }
  }
  grid.palette = colours;
}

}  // namespace pc::video
