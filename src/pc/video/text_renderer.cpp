#include "pc/video/text_renderer.h"

#include <algorithm>
#include <vector>

namespace pc::video {
namespace {

struct CellColours {
  uint8_t foreground;
  uint8_t background;
};

// The monochrome adapter knows no colours, only a few kinds of attribute: nothing shown, reverse video,
// and normal or bright text on black.
CellColours Monochrome(uint8_t attribute, bool blink) {
  const uint8_t bright = (attribute & 0x08) != 0 ? 15 : 7;
  if ((attribute & 0x77) == 0x00) return {0, 0};
  if ((attribute & 0x77) == 0x70) return {0, static_cast<uint8_t>((!blink && (attribute & 0x80) != 0) ? 15 : 7)};
  return {bright, 0};
}

// Each glyph byte's eight dots, leftmost first, as masks of all ones where the glyph has a dot: a dot is the
// background colour with the bits where the foreground differs flipped by its mask.
constexpr auto kDotMasks = [] {
  std::array<std::array<uint32_t, 8>, 256> masks{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned dot = 0; dot < 8; ++dot) masks[byte][dot] = (byte >> (7 - dot) & 1) != 0 ? 0xFFFFFFFF : 0;
  }
  return masks;
}();

}  // namespace

void RenderText(const TextFrame& frame, DisplayMemory memory, Raster& raster) {
  const unsigned cellDots = frame.charWidth * frame.dotRepeat;
  raster.width = static_cast<uint16_t>(std::min(frame.columns * cellDots, kMaxRasterSide));
  raster.height = static_cast<uint16_t>(std::min(frame.lines, kMaxRasterSide));
  if (!frame.enabled || frame.rowLines == 0) {
    raster.pixels.assign(size_t{raster.width} * raster.height, 0);
    return;
  }
  // Every dot is drawn below, so what the raster held before need not be cleared.
  raster.pixels.resize(size_t{raster.width} * raster.height);

  // A row's cells are read once for all of its lines.
  struct Cell {
    const uint8_t* glyph;
    std::array<uint32_t, 2> colours;  // background, foreground
    bool ninthDot;                    // the ninth dot repeats the eighth
  };
  const unsigned columns = (raster.width + cellDots - 1) / cellDots;
  std::vector<Cell> cells(columns);
  unsigned previousFontLine = 0;
  for (unsigned y = 0; y < raster.height; ++y) {
    const unsigned row = y / frame.rowLines;
    const unsigned lineInRow = y % frame.rowLines;
    if (lineInRow == 0) {
      const uint32_t rowAddress = frame.startAddress + row * frame.rowBytes;
      for (unsigned column = 0; column < columns; ++column) {
        const uint32_t address = rowAddress + column * 2;
        const uint8_t code = memory[address & frame.addressMask];
        const uint8_t attribute = memory[(address + 1) & frame.addressMask];
        CellColours colours = frame.monochrome
                                  ? Monochrome(attribute, frame.blink)
                                  : CellColours{static_cast<uint8_t>(attribute & 0x0F),
                                                static_cast<uint8_t>(attribute >> 4 & (frame.blink ? 0x07 : 0x0F))};
        if (frame.blink && (attribute & 0x80) != 0 && !frame.blinkOn) colours.foreground = colours.background;
        cells[column] = {frame.fonts[(attribute >> 3) & 1].data() + code * kFontLines,
                         {frame.colours[colours.background], frame.colours[colours.foreground]},
                         frame.lineGraphics && code >= 0xC0 && code <= 0xDF};
      }
    }
    const unsigned fontLine = lineInRow / frame.fontLineRepeat % kFontLines;
    uint32_t* out = &raster.pixels[size_t{y} * raster.width];
    uint32_t* const end = out + raster.width;
    // A line whose glyphs have the same dots as the line above (a double-scanned font, or blocks the height of
    // a row) is that line again.
    if (lineInRow != 0 && std::all_of(cells.begin(), cells.end(), [&](const Cell& cell) {
          return cell.glyph[fontLine] == cell.glyph[previousFontLine];
        })) {
      std::copy(out - raster.width, out, out);
      continue;
    }
    previousFontLine = fontLine;
    for (const Cell& cell : cells) {
      const uint8_t glyph = cell.glyph[fontLine];
      if (frame.dotRepeat == 1 && end - out >= 9) {
        // The glyph's eight dots at a stroke, then the ninth where there is one.
        const std::array<uint32_t, 8>& mask = kDotMasks[glyph];
        const uint32_t flip = cell.colours[0] ^ cell.colours[1];
        for (unsigned dot = 0; dot < 8; ++dot) out[dot] = cell.colours[0] ^ (flip & mask[dot]);
        if (frame.charWidth == 9) out[8] = cell.colours[cell.ninthDot ? glyph & 1 : 0];
        out += frame.charWidth;
        continue;
      }
      unsigned dots = glyph << 1;
      if (cell.ninthDot) dots |= dots >> 1 & 1;
      for (unsigned dot = 0; dot < frame.charWidth; ++dot) {
        const uint32_t colour = cell.colours[dots >> (8 - dot) & 1];
        for (unsigned repeat = 0; repeat < frame.dotRepeat && out < end; ++repeat) *out++ = colour;
      }
    }
  }
}

void ReadPictureGrid(DisplayMemory memory, const std::array<uint32_t, 16>& colours, PictureGrid& grid) {
  for (int y = 0; y < PictureGrid::kHeight; ++y) {
    for (int x = 0; x < PictureGrid::kWidth; ++x) {
      const uint8_t attribute = memory[static_cast<size_t>(y * 160 + (x | 1))];
      grid.colours[static_cast<size_t>(y * PictureGrid::kWidth + x)] =
          static_cast<uint8_t>((x & 1) == 0 ? attribute & 0x0F : attribute >> 4);
    }
  }
  grid.palette = colours;
}

}  // namespace pc::video
