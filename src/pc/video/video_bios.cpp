/*
 * Answers video interrupt calls by the function in AH, keeping the mode and cursor itself and
 * leaving mode programming, palette, blink and fonts to the hardware interface. The mode gives the
 * column count, from which teletype output and scrolling work out cell addresses. A function not
 * handled here leaves the caller's registers unchanged.
 */
#include "pc/video/video_bios.h"

#include <algorithm>

namespace pc::video {

uint8_t ModeColumns(uint8_t mode) {
  if (mode == 8) return 20;
  return mode <= 1 ? 40 : 80;
}

bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

void VideoBios::SetMode(uint8_t mode) {
  const auto number = static_cast<uint8_t>(mode & ~kKeepMemory);
  // A mode the hardware refuses leaves the current mode, the cursor and display memory as they
  // were.
  if (!hardware_.ProgramMode(number)) return;
  mode_ = number;
  cursor_ = {};
  if ((mode & kKeepMemory) != 0) return;
  if (!IsTextMode(number)) {
    std::fill(memory_.begin(), memory_.end(), uint8_t{0});
    return;
  }
  // Blank characters in light grey on black.
  for (size_t i = 0; i < memory_.size(); i += 2) {
    memory_[i] = 0x20;
    memory_[i + 1] = 0x07;
  }
}

void VideoBios::Teletype(uint8_t character) {
  if (!IsTextMode(mode_)) return;
  const uint8_t columns = ModeColumns(mode_);
  switch (character) {
    case '\a':
      return;
    case '\b':
      if (cursor_.column > 0) --cursor_.column;
      return;
    case '\n':
      LineDown();
      return;
    case '\r':
      cursor_.column = 0;
      return;
    default:
      break;
  }
  // Only the character byte is written, so the cell keeps its attribute; row 1, column 5 of 80
  // columns is offset 170.
  memory_[(size_t{cursor_.row} * columns + cursor_.column) * 2] = character;
  if (++cursor_.column < columns) return;
  cursor_.column = 0;
  LineDown();
}

void VideoBios::LineDown() {
  if (cursor_.row + 1 < kTextRows) {
    ++cursor_.row;
    return;
  }
  const size_t rowBytes = size_t{ModeColumns(mode_)} * 2;
  const auto screen = memory_.subspan(0, rowBytes * kTextRows);
  // The blank bottom row takes the attribute at the cursor: column 0 after a wrap, the current
  // column after a line feed.
  const uint8_t attribute = screen[(size_t{cursor_.row} * ModeColumns(mode_) + cursor_.column) * 2 + 1];
  // The ranges overlap, which a forward copy allows because the destination starts before the
  // source.
  std::copy(screen.begin() + ptrdiff_t(rowBytes), screen.end(), screen.begin());
  for (size_t i = rowBytes * (kTextRows - 1); i < screen.size(); i += 2) {
    screen[i] = 0x20;
    screen[i + 1] = attribute;
  }
}

void VideoBios::Interrupt(Registers& registers) {
  switch (registers.ah()) {
    case 0x00:
      SetMode(registers.al());
      break;
    case 0x03:
      registers.dx = static_cast<uint16_t>(cursor_.row << 8 | cursor_.column);
      break;
    case 0x0E:
      Teletype(registers.al());
      break;
    case 0x0F:
      // Mode 3 answers 5003h: 80 columns in AH, the mode in AL.
      registers.ax = static_cast<uint16_t>(ModeColumns(mode_) << 8 | mode_);
      registers.SetBh(0);
      break;
    case 0x10:
      if (registers.al() == 0x00) hardware_.SetPaletteRegister(registers.bl(), registers.bh());
      if (registers.al() == 0x03) hardware_.SetBlink(registers.bl() != 0);
      break;
    case 0x11:
      if (registers.al() == 0x02) hardware_.LoadRomFont8x8(registers.bl());
      break;
    case 0x12:
      // Without the matching probe the registers come back untouched, as for an unknown function.
      if (registers.bl() == 0x10 && probes_.egaInformation) {
        registers.SetBh(mode_ == 7 ? 0x01 : 0x00);  // a monochrome or a colour mode
        registers.SetBl(0x03);                      // 256 KB
      } else if (registers.bl() == 0x32 && probes_.videoAddressing) {
        registers.SetAl(0x12);
      }
      break;
    case 0x1A:
      if (registers.al() == 0x00 && probes_.displayCombination != 0) {
        registers.SetAl(0x1A);
        registers.bx = probes_.displayCombination;  // no second display
      }
      break;
    default:
      break;
  }
}

}  // namespace pc::video
