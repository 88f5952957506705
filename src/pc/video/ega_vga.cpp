/*
 * Emulates the text modes of the EGA and the VGA as a set of registers from which the picture is
 * worked out on demand. A BIOS mode set loads a whole register set from one of two tables, and
 * later port writes and BIOS calls alter single registers. Timing, colours and the text frame are
 * derived from those registers at each call, so a change shows in the next picture without any
 * refresh step. A mode has to be set first, because until then the registers and fonts do not
 * describe a usable screen.
 */
#include "pc/video/ega_vga.h"

#include <algorithm>

#include "pc/video/colours.h"
#include "pc/video/rom_font.h"

namespace pc::video {
namespace {

constexpr double kEga350LineClock = 16'257'000.0;
// With 9-dot characters and 100 character times a line this gives 28,322,000 / 900, about 31,469
// lines a second, and over 449 lines about 70 frames.
constexpr double kVga720DotClock = 28'322'000.0;

// The EGA's 350-line modes: 8 by 14 characters, 366 lines of 21.85 kHz.
constexpr std::array<EgaVgaMode, 5> kEgaModes{{
    {0,
     {0x03, 0x0B, 0x03, 0x00, 0x02},
     {0x2D, 0x27, 0x2B, 0x2D, 0x28, 0x6D, 0x6C, 0x1F, 0x00, 0x0D, 0x06, 0x07, 0x00,
      0x00, 0x00, 0x00, 0x5E, 0x2B, 0x5D, 0x14, 0x0F, 0x5E, 0x0A, 0xA3, 0xFF},
     0x08,
     14,
     kEga350LineClock},
    {1,
     {0x03, 0x0B, 0x03, 0x00, 0x02},
     {0x2D, 0x27, 0x2B, 0x2D, 0x28, 0x6D, 0x6C, 0x1F, 0x00, 0x0D, 0x06, 0x07, 0x00,
      0x00, 0x00, 0x00, 0x5E, 0x2B, 0x5D, 0x14, 0x0F, 0x5E, 0x0A, 0xA3, 0xFF},
     0x08,
     14,
     kEga350LineClock},
    {2,
     {0x03, 0x01, 0x03, 0x00, 0x02},
     {0x5B, 0x4F, 0x53, 0x37, 0x51, 0x5B, 0x6C, 0x1F, 0x00, 0x0D, 0x0B, 0x0C, 0x00,
      0x00, 0x00, 0x00, 0x5E, 0x2B, 0x5D, 0x28, 0x0F, 0x5E, 0x0A, 0xA3, 0xFF},
     0x08,
     14,
     kEga350LineClock},
    {3,
     {0x03, 0x01, 0x03, 0x00, 0x02},
     {0x5B, 0x4F, 0x53, 0x37, 0x51, 0x5B, 0x6C, 0x1F, 0x00, 0x0D, 0x0B, 0x0C, 0x00,
      0x00, 0x00, 0x00, 0x5E, 0x2B, 0x5D, 0x28, 0x0F, 0x5E, 0x0A, 0xA3, 0xFF},
     0x08,
     14,
     kEga350LineClock},
    {7,
     {0x03, 0x00, 0x03, 0x00, 0x03},
     {0x60, 0x4F, 0x56, 0x3A, 0x51, 0x60, 0x70, 0x1F, 0x00, 0x0D, 0x0B, 0x0C, 0x00,
      0x00, 0x00, 0x00, 0x5E, 0x2E, 0x5D, 0x28, 0x0D, 0x5E, 0x6E, 0xA3, 0xFF},
     0x0E,
     14,
     kEga350LineClock},
}};

// The VGA's text modes: 9 by 16 characters, 449 lines of 31.47 kHz, 70 frames a second.
constexpr std::array<EgaVgaMode, 5> kVgaModes{{
    {0,
     {0x03, 0x08, 0x03, 0x00, 0x02},
     {0x2D, 0x27, 0x28, 0x90, 0x2B, 0xA0, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x14, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     0x0C,
     16,
     kVga720DotClock},
    {1,
     {0x03, 0x08, 0x03, 0x00, 0x02},
     {0x2D, 0x27, 0x28, 0x90, 0x2B, 0xA0, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x14, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     0x0C,
     16,
     kVga720DotClock},
    {2,
     {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     0x0C,
     16,
     kVga720DotClock},
    {3,
     {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     0x0C,
     16,
     kVga720DotClock},
    {7,
     {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x0F, 0x96, 0xB9, 0xA3, 0xFF},
     0x0E,
     16,
     kVga720DotClock},
}};

constexpr uint16_t kSequencerIndexPort = 0x3C4;
constexpr uint16_t kSequencerDataPort = 0x3C5;
constexpr uint8_t kAttributeLineGraphics = 0x04;
constexpr uint8_t kAttributeBlink = 0x08;

}  // namespace

// The probes answer before any mode is set: a display combination code of 0 tells the BIOS that
// the EGA has no such call. The eight font blocks take 64 KB on the heap and start zeroed, so a
// block that nobody loads draws blank characters.
EgaVgaDisplay::EgaVgaDisplay(bool vga, const Clock& clock, DisplayMemory memory)
    : VideoAdapter(
          {.egaInformation = true, .videoAddressing = vga, .displayCombination = static_cast<uint8_t>(vga ? 0x08 : 0)},
          clock, memory),
      vga_(vga),
      crtc_(vga),
      fonts_(std::make_unique<std::array<uint8_t, 8 * kFontBytes>>()) {}

bool EgaVgaDisplay::ProgramMode(uint8_t mode) {
  const std::span<const EgaVgaMode> modes = vga_ ? std::span<const EgaVgaMode>(kVgaModes) : kEgaModes;
  const auto entry =
      std::find_if(modes.begin(), modes.end(), [mode](const EgaVgaMode& candidate) { return candidate.mode == mode; });
  // An unknown mode leaves here before anything is stored, so the former mode stays intact.
  if (entry == modes.end()) return false;
  sequencer_ = entry->sequencer;
  crtc_.Load(entry->crtc);
  attributeMode_ = entry->attributeMode;
  // A mode set undoes the palette registers a program changed.
  palette_ = kRgbiPalette;
  dotClockHz_ = entry->dotClockHz;
  LoadRomFont(0, entry->fontHeight);
  // Has to follow the CRTC load, since it records the geometry that ShowsPicture later compares
  // with.
  biosGeometry_ = CurrentGeometry();
  return true;
}

// Touches bit 3 alone, because the same byte holds the monochrome and line graphics bits: 0x0C
// without blinking becomes 0x04.
void EgaVgaDisplay::SetBlink(bool blink) {
  attributeMode_ = static_cast<uint8_t>(blink ? attributeMode_ | kAttributeBlink : attributeMode_ & ~kAttributeBlink);
}

// An index past the 16 colours is ignored, and the value is cut to the six bits that Rgb6Colour
// takes.
void EgaVgaDisplay::SetPaletteRegister(uint8_t index, uint8_t value) {
  if (index < palette_.size()) palette_[index] = value & 0x3F;
}

// The mask keeps the block within the font memory: block 5 stays 5 on the VGA and becomes 1 on the
// EGA. The row height stays with the CRTC, which the program sets itself.
void EgaVgaDisplay::LoadRomFont8x8(uint8_t block) { LoadRomFont(block & (vga_ ? 7 : 3), 8); }

// Writes the first `height` lines of every character; the lines below keep what an earlier set left there.
void EgaVgaDisplay::LoadRomFont(uint8_t block, unsigned height) {
  uint8_t* font = fonts_->data() + block * kFontBytes;
  for (unsigned code = 0; code < 256; ++code) {
    for (unsigned line = 0; line < height; ++line) {
      font[code * kFontLines + line] = RomGlyphLine(static_cast<uint8_t>(code), line, height);
    }
  }
}

// Sequencer register 3 picks font block B for attributes with bit 3 clear and block A for the others; the VGA
// has a third bit for each.
unsigned EgaVgaDisplay::FontBlockFor(bool mapA) const {
  // For example, 0x26 gives the VGA block 5 for map A (low bits 1, high bit 4) and block 2 for map
  // B; the EGA ignores the high bits and gets 1 and 2. The result is at most 7, so it stays inside
  // the font memory.
  const unsigned select = sequencer_[3];
  const unsigned low = mapA ? select >> 2 & 3 : select & 3;
  const unsigned high = vga_ ? (select >> (mapA ? 5 : 4) & 1) << 2 : 0;
  return high | low;
}

// The CRTC ports move with the monochrome bit: 3B4h and 3B5h in mode 7, 3D4h and 3D5h in the
// colour modes. Only data writes count as picture changes, since selecting an index alters nothing
// visible.
void EgaVgaDisplay::Out(uint16_t port, uint8_t value) {
  if (port == PortBase() + 4) {
    crtc_.Select(value);
  } else if (port == PortBase() + 5) {
    crtc_.Write(value);
    CountChange();
  } else if (port == kSequencerIndexPort) {
    // Kept unchecked; the data port drops writes to an index of 5 or more, which would run past
    // the register array.
    sequencerIndex_ = value;
  } else if (port == kSequencerDataPort && sequencerIndex_ < kSequencerRegisters) {
    sequencer_[sequencerIndex_] = value;
    CountChange();
  }
}

bool EgaVgaDisplay::Blinking() const { return (attributeMode_ & kAttributeBlink) != 0; }

EgaVgaDisplay::Geometry EgaVgaDisplay::CurrentGeometry() const {
  return {crtc_.DisplayedChars(), crtc_.DisplayedLines(), crtc_.CharHeight() * crtc_.LineRepeat()};
}

// True once a program has reshaped the screen through the CRTC, such as mode 3 cut from 16-line to
// 4-line rows, which makes 100 rows of 400 lines. Fonts, palette and blinking do not matter, and
// restoring the BIOS values makes it false again.
bool EgaVgaDisplay::ShowsPicture() const { return CurrentGeometry() != biosGeometry_; }

FrameTiming EgaVgaDisplay::Timing() const {
  // Halving the clock along with the characters a line keeps the line rate: in mode 1, 14,161,000
  // / 450 is again about 31,469.
  return {.dotClockHz = dotClockHz_ / DotRepeat(),
          .dotsPerLine = crtc_.CharsPerLine() * CharWidth(),
          .displayedDots = crtc_.DisplayedChars() * CharWidth(),
          .totalLines = crtc_.TotalLines(),
          .displayedLines = crtc_.DisplayedLines(),
          .vsyncStart = crtc_.VsyncStart(),
          .vsyncLines = crtc_.VsyncLines()};
}

std::array<uint32_t, 16> EgaVgaDisplay::Colours() const {
  std::array<uint32_t, 16> colours{};
  for (uint8_t colour = 0; colour < 16; ++colour) {
    // The monochrome modes drive a monochrome monitor, which knows only its own shades.
    colours[colour] = Monochrome() ? RgbiColour(colour) : Rgb6Colour(palette_[colour]);
  }
  return colours;
}

TextFrame EgaVgaDisplay::Text() const {
  const FrameTiming timing = Timing();
  // A view into the display's own font memory, not a copy, so the frame must not outlive the
  // display.
  const auto font = [this](bool mapA) {
    return FontBlock(fonts_->data() + FontBlockFor(mapA) * kFontBytes, kFontBytes);
  };
  // The start address counts character cells of two bytes, so 80 becomes byte 160, the second row
  // of an 80-column screen. The font order matters: the renderer picks the entry by attribute bit
  // 3, clear first.
  return {.columns = crtc_.DisplayedChars(),
          .charWidth = CharWidth(),
          .dotRepeat = DotRepeat(),
          .lines = std::min(timing.displayedLines, timing.totalLines),
          .rowLines = crtc_.CharHeight() * crtc_.LineRepeat(),
          .startAddress = crtc_.StartAddress() * 2,
          .rowBytes = crtc_.RowBytes(),
          .addressMask = 0x7FFF,
          .lineGraphics = (attributeMode_ & kAttributeLineGraphics) != 0,
          .blink = Blinking(),
          .blinkOn = BlinkOn(),
          .enabled = Enabled(),
          .monochrome = Monochrome(),
          .colours = Colours(),
          .fonts = {font(false), font(true)},
          .fontLineRepeat = crtc_.LineRepeat()};
}

void EgaVgaDisplay::Render(Raster& raster, Lines lines) const { RenderText(Text(), Memory(), raster, lines); }

// A register change since the count redraws every line, while changed display memory yields only
// the rows that show it.
std::vector<Lines> EgaVgaDisplay::ChangedLines(uint64_t since) const {
  return ChangedTextLines(Text(), Changes(), since);
}

}  // namespace pc::video
