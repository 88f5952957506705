#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/display.h"
#include "pc/video/change_count.h"

namespace pc::video {

// A font as a character generator holds it: 32 lines for each of the 256 characters, whatever height is used.
inline constexpr size_t kFontLines = 32;
inline constexpr size_t kFontBytes = 256 * kFontLines;
using FontBlock = std::span<const uint8_t, kFontBytes>;

// Everything a text screen shows, taken from an adapter's registers.
struct TextFrame {
  unsigned columns = 80;
  unsigned charWidth = 8;     // dots: 8, or 9 with the ninth dot made by the adapter
  unsigned dotRepeat = 1;     // 2 where each dot is shown twice (40 columns on an 80-column raster)
  unsigned lines = 200;       // monitor lines shown
  unsigned rowLines = 8;      // monitor lines a character row
  uint32_t startAddress = 0;  // in bytes
  uint32_t rowBytes = 160;
  uint32_t addressMask = 0x3FFF;       // where display memory wraps
  bool lineGraphics = false;           // the ninth dot of C0h-DFh repeats the eighth; else it is background
  bool blink = false;                  // attribute bit 7 blinks the character instead of brightening the background
  bool blinkOn = true;                 // in the half of the blink cycle where blinking characters show
  bool enabled = true;                 // video enabled: otherwise the monitor is black
  bool monochrome = false;             // the attribute rules of the monochrome adapter
  std::array<uint32_t, 16> colours{};  // 0xRRGGBB of each attribute colour
  // The fonts for attributes with bit 3 clear and set (the EGA and VGA can choose two blocks).
  std::array<FontBlock, 2> fonts;
  // Monitor lines a font line: 2 where the VGA shows each line twice.
  unsigned fontLineRepeat = 1;
};

// `lines` of the raster of `frame` drawn from `memory`, as Display::Render draws them.
void RenderText(const TextFrame& frame, DisplayMemory memory, Raster& raster, Lines lines = kEveryLine);

// The runs of lines of `frame` that show display memory where `changes` saw a change since the count `since`,
// as Display::ChangedLines tells them.
std::vector<Lines> ChangedTextLines(const TextFrame& frame, const ChangeCount& changes, uint64_t since);

// The game's picture as the attribute bytes hold it: two pixels a byte, the even one in the low nibble, from
// offset 1 on, 160 bytes a row.
void ReadPictureGrid(DisplayMemory memory, const std::array<uint32_t, 16>& colours, PictureGrid& grid);

// The largest raster a monitor takes; registers that ask for more are cut there.
inline constexpr unsigned kMaxRasterSide = 2048;

// Gives `raster` the size of `width` by `height` (cut at the largest side) and answers the lines of `lines` to
// draw in it: all of them when the raster had another size, whose dots are then undefined.
Lines SizeRaster(Raster& raster, unsigned width, unsigned height, Lines lines);

}  // namespace pc::video
