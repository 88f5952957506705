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

Lines SizeRaster(Raster& raster, unsigned width, unsigned height, Lines lines) {
  width = std::min(width, kMaxRasterSide);
  height = std::min(height, kMaxRasterSide);
  if (raster.width != width || raster.height != height || raster.pixels.size() != size_t{width} * height) {
    raster.width = static_cast<uint16_t>(width);
    raster.height = static_cast<uint16_t>(height);
    raster.pixels.resize(size_t{width} * height);
    lines = kEveryLine;
  }
  return {std::min(lines.first, raster.height), std::min(lines.end, raster.height)};
}

void RenderText(const TextFrame& frame, DisplayMemory memory, Raster& raster, Lines lines) {
  const unsigned cellDots = frame.charWidth * frame.dotRepeat;
  lines = SizeRaster(raster, frame.columns * cellDots, frame.lines, lines);
  if (lines.first >= lines.end) return;
  const auto firstDot = raster.pixels.begin() + ptrdiff_t{lines.first} * raster.width;
  if (!frame.enabled || frame.rowLines == 0) {
    std::fill(firstDot, firstDot + ptrdiff_t{lines.end - lines.first} * raster.width, 0);
    return;
  }
  // Every dot of the lines is drawn below, so what they held before need not be cleared. A row's cells are read
  // once for all of its lines.
  struct Cell {
    const uint8_t* glyph;
    std::array<uint32_t, 2> colours;  // background, foreground
    bool ninthDot;                    // the ninth dot repeats the eighth
  };
  const unsigned columns = (raster.width + cellDots - 1) / cellDots;
  std::vector<Cell> cells(columns);
  unsigned previousFontLine = 0;
  for (unsigned y = lines.first; y < lines.end; ++y) {
    const unsigned row = y / frame.rowLines;
    const unsigned lineInRow = y % frame.rowLines;
    if (lineInRow == 0 || y == lines.first) {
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
    if (lineInRow != 0 && y != lines.first && std::all_of(cells.begin(), cells.end(), [&](const Cell& cell) {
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

std::vector<Lines> ChangedTextLines(const TextFrame& frame, const ChangeCount& changes, uint64_t since) {
  if (!changes.OnlyMemorySince(since)) return {kEveryLine};
  // A blank screen shows nothing of display memory.
  if (!frame.enabled || frame.rowLines == 0) return {};
  const unsigned height = std::min(frame.lines, kMaxRasterSide);
  std::vector<Lines> runs;
  for (unsigned top = 0, row = 0; top < height; top += frame.rowLines, ++row) {
    if (changes.Changed(since, 0, frame.startAddress + row * frame.rowBytes, frame.columns * 2, frame.addressMask)) {
      AddLines(runs, {static_cast<uint16_t>(top), static_cast<uint16_t>(std::min(top + frame.rowLines, height))});
    }
  }
  return runs;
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
