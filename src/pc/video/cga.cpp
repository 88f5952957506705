/*
 * Emulates the 6845-based adapters from data: a board record holds the timing, ROM and BIOS mode
 * facts, and one class works from it. ProgramMode loads a mode's CRTC values and mode control
 * byte; afterwards port writes through Out, or the protected setters for derived classes, alter
 * the same registers and flags and count a change. Timing, Colours, Text and Graphics store
 * nothing and work out their answers from that state at each call. Render and ChangedLines choose
 * between text and graphics by the same test, so the lines reported belong to the picture drawn.
 */
#include "pc/video/cga.h"

#include <algorithm>

#include "pc/video/colours.h"
#include "pc/video/rom_font.h"

namespace pc::video {
namespace {

// In 80 columns a line is 114 characters of 8 dots, 912 dots, so this clock gives about 15,700
// lines a second and, over 262 lines, just under 60 frames.
constexpr double kCgaDotClock = 14'318'180.0;

// The BIOS tables of the IBM boards: 40 and 80 columns of 8 by 8 characters on 262 lines of 15.7 kHz. The PCjr
// and the Tandy 1000 take the same values; the PCjr's BIOS sets their mode control through its gate array.
constexpr Mc6845Mode kCga40Bw{0, {0x38, 0x28, 0x2D, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07}, 0x2C, false};
// Differs from kCga40Bw only in bit 2 of the mode control byte, which WriteModeControl does not
// look at, so modes 0 and 1 give the same picture here; the 80-column pair is alike.
constexpr Mc6845Mode kCga40{1, {0x38, 0x28, 0x2D, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07}, 0x28, false};
constexpr Mc6845Mode kCga80Bw{2, {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07}, 0x2D, false};
constexpr Mc6845Mode kCga80{3, {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07}, 0x29, false};
// ProgramMode searches by mode number, so the position in the array has no meaning.
constexpr std::array<Mc6845Mode, 4> kCgaModes{kCga40Bw, kCga40, kCga80Bw, kCga80};
// Mode 8 adds 160 by 200 in 16 colours: 100 rows of two scan lines, one from each 8 KB bank.
constexpr std::array<Mc6845Mode, 5> kPcjrTandyModes{
    kCga40Bw, kCga40, kCga80Bw, kCga80,
    Mc6845Mode{8, {0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70, 0x02, 0x01}, 0x2A, true}};

// The MCGA counts 224 lines a frame at 31.5 kHz and shows each line twice, from two lines of its 16-line font:
// 448 lines, 70 frames a second, 400 of them the 25 rows of text.
constexpr std::array<Mc6845Mode, 4> kMcgaModes{{
    {0, {0x31, 0x28, 0x29, 0x0F, 0x1B, 0x00, 0x19, 0x1A, 0x02, 0x07}, 0x2C, false},
    {1, {0x31, 0x28, 0x29, 0x0F, 0x1B, 0x00, 0x19, 0x1A, 0x02, 0x07}, 0x28, false},
    {2, {0x63, 0x50, 0x52, 0x0F, 0x1B, 0x00, 0x19, 0x1A, 0x02, 0x07}, 0x2D, false},
    {3, {0x63, 0x50, 0x52, 0x0F, 0x1B, 0x00, 0x19, 0x1A, 0x02, 0x07}, 0x29, false},
}};

// 80 by 25 characters of 9 by 14 dots on 370 lines of 18.4 kHz.
constexpr std::array<Mc6845Mode, 1> kMdaModes{{
    {7, {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D}, 0x29, false},
}};

constexpr uint8_t kModeHighResolution = 0x01;
constexpr uint8_t kModeGraphics = 0x02;
constexpr uint8_t kModeVideoEnabled = 0x08;
constexpr uint8_t kModeBlink = 0x20;

// The boards of the CGA family differ only in these few facts; the PCjr's and the Tandy's own registers come
// with their classes.
constexpr Mc6845Board kCgaBoard{.portBase = 0x3D0,
                                .modeControlPort = true,
                                .dotClockHz = kCgaDotClock,
                                .charWidth = 8,
                                .lineRepeat = 1,
                                .romHeight = 8,
                                .romLines = 8,
                                .addressMask = 0x3FFF,
                                .monochrome = false,
                                .intensityCall = false,
                                .cursorStart = 6,
                                .cursorEnd = 7,
                                .modes = kCgaModes,
                                .probes = {}};

}  // namespace

// The board functions return objects of static storage duration because CgaClassDisplay keeps a
// reference to its board, not a copy.
const Mc6845Board& CgaBoard() { return kCgaBoard; }

// R9 in the mode table gives 8 lines a character, and lineRepeat makes 16 of them, which is why
// the ROM glyphs here are 16 lines high.
const Mc6845Board& McgaBoard() {
  static constexpr Mc6845Board kBoard{.portBase = 0x3D0,
                                      .modeControlPort = true,
                                      .dotClockHz = 25'175'000.0,
                                      .charWidth = 8,
                                      .lineRepeat = 2,
                                      .romHeight = 16,
                                      .romLines = 16,
                                      .addressMask = 0x7FFF,
                                      .monochrome = false,
                                      .intensityCall = true,
                                      .cursorStart = 6,
                                      .cursorEnd = 7,
                                      .modes = kMcgaModes,
                                      .probes = {.videoAddressing = true, .displayCombination = 0x0C}};
  return kBoard;
}

const Mc6845Board& MdaBoard() {
  static constexpr Mc6845Board kBoard{.portBase = 0x3B0,
                                      .modeControlPort = true,
                                      .dotClockHz = 16'257'000.0,
                                      .charWidth = 9,
                                      .lineRepeat = 1,
                                      .romHeight = 14,
                                      .romLines = 16,
                                      .addressMask = 0x0FFF,
                                      .monochrome = true,
                                      .intensityCall = false,
                                      .cursorStart = 11,
                                      .cursorEnd = 12,
                                      .modes = kMdaModes,
                                      .probes = {}};
  return kBoard;
}

const Mc6845Board& PcjrBoard() {
  static constexpr Mc6845Board kBoard = [] {
    Mc6845Board board = kCgaBoard;
    // Makes Out ignore writes to port 3D8h; the derived class changes the same flags through the
    // protected setters.
    board.modeControlPort = false;
    board.modes = kPcjrTandyModes;
    return board;
  }();
  return kBoard;
}

const Mc6845Board& TandyBoard() {
  static constexpr Mc6845Board kBoard = [] {
    Mc6845Board board = kCgaBoard;
    board.modes = kPcjrTandyModes;
    return board;
  }();
  return kBoard;
}

CgaClassDisplay::CgaClassDisplay(const Mc6845Board& board, const Clock& clock, DisplayMemory memory)
    : VideoAdapter(board.probes, clock, memory), board_(board) {
  for (unsigned code = 0; code < 256; ++code) {
    for (unsigned line = 0; line < kFontLines; ++line) {
      romFont_[code * kFontLines + line] =
          RomGlyphLine(static_cast<uint8_t>(code), line % board.romLines, board.romHeight);
    }
  }
}

// Like the other setters below, this counts a change even when the value stays the same; that
// costs at most a needless redraw, whereas an uncounted change could leave an old picture
// standing.
void CgaClassDisplay::SetVideoEnabled(bool enabled) {
  enabled_ = enabled;
  CountChange();
}

void CgaClassDisplay::SetGraphics(bool graphics) {
  graphics_ = graphics;
  CountChange();
}

void CgaClassDisplay::SetSixteenColours(bool sixteen) {
  sixteenColours_ = sixteen;
  CountChange();
}

void CgaClassDisplay::SetBlinking(bool blink) {
  blink_ = blink;
  CountChange();
}

// Colours ANDs each colour number with this mask before the palette lookup: with mask 07h, colour
// 12 shows palette entry 4.
void CgaClassDisplay::SetPaletteMask(uint8_t mask) {
  paletteMask_ = mask & 0x0F;
  CountChange();
}

void CgaClassDisplay::SetPaletteEntry(uint8_t colour, uint8_t value) {
  palette_[colour & 0x0F] = value & 0x0F;
  CountChange();
}

// A mode missing from the board's table returns false before anything is touched, so the current
// mode stays whole.
bool CgaClassDisplay::ProgramMode(uint8_t mode) {
  const auto entry = std::find_if(board_.modes.begin(), board_.modes.end(),
                                  [mode](const Mc6845Mode& candidate) { return candidate.mode == mode; });
  if (entry == board_.modes.end()) return false;
  crtc_.Load(entry->crtc, board_.cursorStart, board_.cursorEnd);
  WriteModeControl(entry->modeControl);
  // Needs its own assignment because WriteModeControl does not carry this flag; without it, going
  // from mode 8 back to text would keep the flag of the old mode.
  sixteenColours_ = entry->sixteenColours;
  paletteMask_ = 0x0F;
  for (uint8_t colour = 0; colour < 16; ++colour) palette_[colour] = colour;
  // Must come after the CRTC load: ShowsPicture compares later register values with this record of
  // what the BIOS set.
  biosGeometry_ = CurrentGeometry();
  return true;
}

// Boards whose BIOS lacks the call ignore it and keep the blinking that the mode control byte gave
// them.
void CgaClassDisplay::SetBlink(bool blink) {
  if (board_.intensityCall) blink_ = blink;
}

// Takes four bits and ignores the rest: 29h means 80 columns, text, video enabled and blinking.
// The 16-colour flag is left alone.
void CgaClassDisplay::WriteModeControl(uint8_t value) {
  highResolution_ = (value & kModeHighResolution) != 0;
  graphics_ = (value & kModeGraphics) != 0;
  enabled_ = (value & kModeVideoEnabled) != 0;
  blink_ = (value & kModeBlink) != 0;
}

void CgaClassDisplay::Out(uint16_t port, uint8_t value) {
  // The 6845's index and data registers answer at every even and odd port of the first eight.
  if (port >= board_.portBase && port < board_.portBase + 8) {
    if ((port & 1) == 0) {
      // Selecting a register changes nothing on the screen, so only the data write is counted.
      crtc_.Select(value);
    } else {
      crtc_.Write(value);
      CountChange();
    }
  } else if (port == board_.portBase + 8 && board_.modeControlPort) {
    WriteModeControl(value);
    CountChange();
  }
}

FrameTiming CgaClassDisplay::Timing() const {
  const unsigned repeat = board_.lineRepeat;
  // Halving the clock keeps the line rate in 40 columns: 57 characters make 456 dots, each lasting
  // twice as long as one of the 912 in 80 columns.
  return {.dotClockHz = board_.dotClockHz / (highResolution_ ? 1 : 2),
          .dotsPerLine = crtc_.CharsPerLine() * board_.charWidth,
          .displayedDots = crtc_.Columns() * board_.charWidth,
          .totalLines = crtc_.TotalLines() * repeat,
          .displayedLines = crtc_.Rows() * crtc_.CharHeight() * repeat,
          .vsyncStart = crtc_.VsyncLine() * repeat,
          .vsyncLines = Mc6845::kVsyncLines * repeat};
}

std::array<uint32_t, 16> CgaClassDisplay::Colours() const {
  std::array<uint32_t, 16> colours{};
  for (uint8_t colour = 0; colour < 16; ++colour) colours[colour] = RgbiColour(palette_[colour & paletteMask_]);
  return colours;
}

// Reprogrammed columns, rows or character height mean that the text no longer has the layout of
// the BIOS mode, so it counts as a picture too.
bool CgaClassDisplay::ShowsPicture() const { return ShowsGraphics() || CurrentGeometry() != biosGeometry_; }

GraphicsFrame CgaClassDisplay::Graphics() const {
  const FrameTiming timing = Timing();
  // The displayed lines are cut to the frame's total, since a program can load R6 with more rows
  // than R4 leaves room for. The start address is doubled because the CRTC counts characters of
  // two bytes.
  return {.columns = crtc_.Columns(),
          .dotRepeat = highResolution_ ? 1u : 2u,
          .lines = std::min(timing.displayedLines, timing.totalLines),
          .rowLines = crtc_.CharHeight(),
          .startAddress = crtc_.StartAddress() * 2,
          .enabled = enabled_,
          .colours = Colours()};
}

TextFrame CgaClassDisplay::Text() const {
  const FrameTiming timing = Timing();
  // Rows follow one another without a gap, so a row's bytes come straight from the column count.
  // Both font slots get the same ROM, so attributes cannot switch character sets on these boards.
  return {.columns = crtc_.Columns(),
          .charWidth = board_.charWidth,
          .dotRepeat = highResolution_ ? 1u : 2u,
          .lines = std::min(timing.displayedLines, timing.totalLines),
          .rowLines = crtc_.CharHeight() * board_.lineRepeat,
          .startAddress = crtc_.StartAddress() * 2,
          .rowBytes = crtc_.Columns() * 2,
          .addressMask = board_.addressMask,
          .lineGraphics = board_.monochrome,
          .blink = blink_,
          .blinkOn = BlinkOn(),
          .enabled = enabled_,
          .monochrome = board_.monochrome,
          .colours = Colours(),
          .fonts = {FontBlock(romFont_), FontBlock(romFont_)}};
}

void CgaClassDisplay::Render(Raster& raster, Lines lines) const {
  if (ShowsGraphics()) {
    RenderGraphics(Graphics(), Memory(), raster, lines);
  } else {
    RenderText(Text(), Memory(), raster, lines);
  }
}

std::vector<Lines> CgaClassDisplay::ChangedLines(uint64_t since) const {
  // Has to build the frame the way Render does; otherwise a memory change would be traced to the
  // wrong lines.
  if (ShowsGraphics()) return ChangedGraphicsLines(Graphics(), Changes(), since);
  return ChangedTextLines(Text(), Changes(), since);
}

}  // namespace pc::video
