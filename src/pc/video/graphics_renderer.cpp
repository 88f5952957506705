#include "pc/video/graphics_renderer.h"

#include <algorithm>

#include "pc/video/text_renderer.h"

namespace pc::video {

void RenderGraphics(const GraphicsFrame& frame, DisplayMemory memory, Raster& raster) {
  const unsigned pixelDots = 2 * frame.dotRepeat;
  raster.width = static_cast<uint16_t>(std::min(frame.columns * 4 * pixelDots, kMaxRasterSide));
  raster.height = static_cast<uint16_t>(std::min(frame.lines, kMaxRasterSide));
  if (!frame.enabled || frame.rowLines == 0) {
    raster.pixels.assign(size_t{raster.width} * raster.height, 0);
    return;
  }
  raster.pixels.resize(size_t{raster.width} * raster.height);

  const uint32_t bankMask = kGraphicsBankBytes - 1;
  for (unsigned y = 0; y < raster.height; ++y) {
    const unsigned row = y / frame.rowLines;
    const uint32_t bank = (y % frame.rowLines & 1) * kGraphicsBankBytes;
    const uint32_t rowAddress = frame.startAddress + row * frame.columns * 2;
    uint32_t* out = &raster.pixels[size_t{y} * raster.width];
    uint32_t* const end = out + raster.width;
    for (uint32_t offset = 0; out < end; ++offset) {
      const uint8_t byte = memory[bank + ((rowAddress + offset) & bankMask)];
      for (const uint8_t pixel : {static_cast<uint8_t>(byte >> 4), static_cast<uint8_t>(byte & 0x0F)}) {
        for (unsigned dot = 0; dot < pixelDots && out < end; ++dot) *out++ = frame.colours[pixel];
      }
    }
  }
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
