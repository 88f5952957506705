/*
 * Works out the beam position and status bits from elapsed time alone, and decodes the CRT
 * controllers' registers. Nothing advances a beam step by step: the same time and registers give
 * the same answer.
 */
#include "pc/video/crtc.h"

#include <cmath>

namespace pc::video {

double FrameTiming::FrameMicros() const { return 1e6 * dotsPerLine * totalLines / dotClockHz; }

uint64_t FrameTiming::FrameNumber(uint64_t now) const {
  return static_cast<uint64_t>(static_cast<double>(now) / FrameMicros());
}

uint8_t FrameTiming::Status(uint64_t now) const {
  const double dotMicros = 1e6 / dotClockHz;
  const double lineMicros = dotMicros * dotsPerLine;
  const double inFrame = std::fmod(static_cast<double>(now), FrameMicros());
  const auto line = static_cast<unsigned>(inFrame / lineMicros);
  const auto dot = static_cast<unsigned>((inFrame - line * lineMicros) / dotMicros);
  uint8_t status = line < displayedLines && dot < displayedDots ? 0 : kStatusBlanking;
  // The sync may run past the end of the frame into the next one's first lines.
  const unsigned sinceSync = (line + totalLines - vsyncStart % totalLines) % totalLines;
  if (sinceSync < vsyncLines) status |= kStatusVerticalRetrace;
  return status;
}

void Mc6845::Write(uint8_t value) {
  // R16 and R17 are the light pen's, read only.
  if (index_ < 16) registers_[index_] = value;
}

void Mc6845::Load(std::span<const uint8_t, kBiosRegisters> values, uint8_t cursorStart, uint8_t cursorEnd) {
  // Clearing R12 and R13 returns the start address to 0.
  registers_.fill(0);
  std::copy(values.begin(), values.end(), registers_.begin());
  registers_[10] = cursorStart;
  registers_[11] = cursorEnd;
}

void EgaVgaCrtc::Write(uint8_t value) {
  if (index_ >= kRegisters) return;
  if (vga_ && index_ <= 7 && (registers_[0x11] & 0x80) != 0) {
    if (index_ == 7) registers_[7] = static_cast<uint8_t>((registers_[7] & ~0x10) | (value & 0x10));
    return;
  }
  registers_[index_] = value;
}

unsigned EgaVgaCrtc::Counter(size_t low, unsigned bit8, unsigned bit9) const {
  const unsigned overflow = registers_[7];
  // In VGA mode 3, R6 is BFh and overflow bit 0 is set, making 1BFh, or 447; TotalLines adds 2 for
  // 449.
  unsigned counter = registers_[low] | ((overflow >> bit8) & 1) << 8;
  if (vga_) counter |= ((overflow >> bit9) & 1) << 9;
  return counter;
}

unsigned EgaVgaCrtc::VsyncLines() const {
  // VGA mode 3 starts at 19Ch and ends on a low digit of Eh: 2 lines.
  const unsigned lines = ((registers_[0x11] & 0x0Fu) - (VsyncStart() & 0x0Fu)) & 0x0Fu;
  return lines == 0 ? 16 : lines;
}

}  // namespace pc::video
