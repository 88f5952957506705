#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pc::video {

// Where the beam is at a moment of emulated time, in the dots and lines a CRT controller counts: everything the
// status port and the blinking need. A frame starts with its first displayed line at time 0 and repeats.
struct FrameTiming {
  double dotClockHz = 1;
  unsigned dotsPerLine = 1;  // the whole line, retrace included
  unsigned displayedDots = 0;
  unsigned totalLines = 1;
  unsigned displayedLines = 0;
  unsigned vsyncStart = 0;
  unsigned vsyncLines = 0;

  double FrameMicros() const;
  double RefreshRate() const { return 1e6 / FrameMicros(); }
  uint64_t FrameNumber(uint64_t now) const;
  // Bit 3 while the vertical sync runs; bit 0 while the beam is outside the displayed area (retrace or border),
  // as the status port shows them.
  uint8_t Status(uint64_t now) const;
};

inline constexpr uint8_t kStatusBlanking = 0x01;
inline constexpr uint8_t kStatusVerticalRetrace = 0x08;

// The 6845 of the CGA-class boards (CGA, MDA, PCjr, Tandy, MCGA): R0-R17, written through an index register.
class Mc6845 {
 public:
  static constexpr size_t kBiosRegisters = 10;  // R0-R9, what a BIOS mode table holds

  void Select(uint8_t index) { index_ = index & 0x1F; }
  void Write(uint8_t value);
  // A mode set: R0-R9 from the BIOS table, the cursor and the start address as the BIOS leaves them.
  void Load(std::span<const uint8_t, kBiosRegisters> values, uint8_t cursorStart, uint8_t cursorEnd);
  uint8_t Register(size_t index) const { return registers_[index]; }

  unsigned CharsPerLine() const { return registers_[0] + 1u; }
  unsigned Columns() const { return registers_[1]; }
  unsigned Rows() const { return registers_[6] & 0x7Fu; }
  unsigned CharHeight() const { return (registers_[9] & 0x1Fu) + 1; }
  unsigned TotalLines() const { return ((registers_[4] & 0x7Fu) + 1) * CharHeight() + (registers_[5] & 0x1Fu); }
  unsigned VsyncLine() const { return (registers_[7] & 0x7Fu) * CharHeight(); }
  // In characters (two bytes each).
  unsigned StartAddress() const { return (registers_[12] & 0x3Fu) << 8 | registers_[13]; }

  // The 6845 fixes the vertical sync at 16 lines.
  static constexpr unsigned kVsyncLines = 16;

 private:
  uint8_t index_ = 0;
  std::array<uint8_t, 18> registers_{};
};

// The CRT controller of the EGA and the VGA: 25 registers, with the longer counters that take bits from the
// overflow register (R7). The VGA keeps R0-R7 from being written while bit 7 of R11h is set, except the line
// compare bit of R7; the EGA has no such protection.
class EgaVgaCrtc {
 public:
  static constexpr size_t kRegisters = 25;

  explicit EgaVgaCrtc(bool vga) : vga_(vga) {}

  void Select(uint8_t index) { index_ = index; }
  void Write(uint8_t value);
  void Load(std::span<const uint8_t, kRegisters> values) {
    std::copy(values.begin(), values.end(), registers_.begin());
  }
  uint8_t Register(size_t index) const { return registers_[index]; }

  unsigned CharsPerLine() const { return registers_[0] + (vga_ ? 5u : 2u); }
  unsigned DisplayedChars() const { return registers_[1] + 1u; }
  unsigned TotalLines() const { return Counter(0x06, 0, 5) + 2; }
  unsigned DisplayedLines() const { return Counter(0x12, 1, 6) + 1; }
  unsigned VsyncStart() const { return Counter(0x10, 2, 7); }
  // The sync ends when the line counter's low four bits match R11h's: 1 to 16 lines.
  unsigned VsyncLines() const;
  unsigned CharHeight() const { return (registers_[9] & 0x1Fu) + 1; }
  // The VGA can show every line twice (R9 bit 7).
  unsigned LineRepeat() const { return vga_ && (registers_[9] & 0x80) != 0 ? 2 : 1; }
  // In characters (two bytes each).
  unsigned StartAddress() const { return registers_[0x0C] << 8 | registers_[0x0D]; }
  // In bytes: the offset register counts two characters in text modes.
  unsigned RowBytes() const { return registers_[0x13] * 4u; }

 private:
  // A counter of R`low` with bit 8 from overflow bit `bit8` and, on the VGA, bit 9 from overflow bit `bit9`.
  unsigned Counter(size_t low, unsigned bit8, unsigned bit9) const;

  bool vga_;
  uint8_t index_ = 0;
  std::array<uint8_t, kRegisters> registers_{};
};

}  // namespace pc::video
