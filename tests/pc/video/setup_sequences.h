#pragma once

// The port and BIOS sequences that a program makes to turn each adapter's 80-column text mode into 100 rows of
// two pixels a cell, kept in this one place for the adapter tests.

#include <array>
#include <cstdint>

#include "pc/machine.h"
#include "pc/profile.h"

namespace test::video {

inline constexpr std::array<uint16_t, 4> kCrtc100RowPairs{0x7F04, 0x6406, 0x7007, 0x0109};
inline constexpr std::array<uint8_t, 5> kEgaSequencerRun{0x03, 0x01, 0x03, 0x00, 0x03};
inline constexpr std::array<uint8_t, 26> kEgaCrtcRun{0x70, 0x4F, 0x5C, 0x2F, 0x5F, 0x07, 0x04, 0x11, 0x00,
                                                     0x01, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00, 0xE1, 0x24,
                                                     0xC7, 0x28, 0x08, 0xE0, 0xF0, 0xA3, 0xFF, 0x00};
inline constexpr std::array<uint8_t, 5> kVgaSequencerRun{0x03, 0x01, 0x03, 0x00, 0x02};
inline constexpr std::array<uint8_t, 25> kVgaCrtcRun{0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                                     0x43, 0x06, 0x07, 0x00, 0x00, 0x00, 0x59, 0x9C, 0x8E,
                                                     0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};

// A machine of the profile given, otherwise as the defaults have it.
inline pc::MachineOptions Options(pc::Profile profile) {
  pc::MachineOptions options;
  options.profile = profile;
  return options;
}

inline void Int10(uint16_t ax, uint16_t bx = 0) {
  pc::Registers registers{.ax = ax, .bx = bx};
  pc::Interrupt(0x10, registers);
}

template <size_t N>
void WriteRun(uint16_t port, const std::array<uint8_t, N>& values) {
  for (size_t i = 0; i < N; ++i) pc::OutWord(port, static_cast<uint16_t>(values[i] << 8 | i));
}

inline bool IsSixEightyFiveBoard(pc::Profile profile) {
  return profile != pc::Profile::ega && profile != pc::Profile::vga;
}

inline void BlankDisplay(pc::Profile profile) {
  if (profile == pc::Profile::pcjr) {
    pc::In(0x3DA);
    pc::Out(0x3DA, 0x00);
    pc::Out(0x3DA, 0x00);
  } else {
    pc::Out(0x3D8, 0x01);
  }
  pc::Cli();
  pc::Out(0x70, pc::In(0x70) & 0x7F);
}

inline void UnblankDisplay(pc::Profile profile) {
  pc::Out(0x70, pc::In(0x70) | 0x80);
  pc::Sti();
  if (profile == pc::Profile::pcjr) {
    pc::In(0x3DA);
    for (const uint8_t value : {0x00, 0x08, 0x03, 0x00}) pc::Out(0x3DA, value);
  } else {
    pc::Out(0x3D8, 0x09);
  }
}

// The register programming between the blanking and the unblanking.
inline void Program100Rows(pc::Profile profile, bool safe) {
  const bool vga = profile == pc::Profile::vga;
  if (IsSixEightyFiveBoard(profile)) {
    for (const uint16_t pair : kCrtc100RowPairs) pc::OutWord(0x3D4, pair);
    return;
  }
  if (safe) {
    pc::OutWord(0x3D4, vga ? 0x0309 : 0x0209);
  } else {
    Int10(0x1102, 0x0000);
  }
  Int10(0x1003, 0x0000);
  Int10(0x1000, 0x1406);
  if (safe) return;
  if (vga) {
    WriteRun(0x3C4, kVgaSequencerRun);
    WriteRun(0x3D4, kVgaCrtcRun);
  } else {
    WriteRun(0x3C4, kEgaSequencerRun);
    WriteRun(0x3D4, kEgaCrtcRun);
  }
}

// The whole set-up from mode 2 on, with the picture's attribute bytes cleared as the program clears them.
inline void SetUp100Rows(pc::Profile profile, bool safe = false) {
  Int10(0x0002);
  const pc::DisplayMemory memory = pc::VideoMemory();
  for (size_t cell = 0; cell < 8000; ++cell) memory[cell * 2 + 1] = 0x00;
  BlankDisplay(profile);
  Program100Rows(profile, safe);
  UnblankDisplay(profile);
  if (profile == pc::Profile::vga || profile == pc::Profile::mcga) Int10(0x1003, 0x0000);
}

// Left half blocks everywhere with the picture's pixel colours in their attributes: picture pixel (x, y) has
// colour (x div 10) mod 16 on rows 0-49 and 15 minus that on rows 50-99.
inline uint8_t PatternColour(int x, int y) {
  const auto colour = static_cast<uint8_t>(x / 10 % 16);
  return y < 50 ? colour : static_cast<uint8_t>(15 - colour);
}

inline void FillPattern() {
  const pc::DisplayMemory memory = pc::VideoMemory();
  for (int y = 0; y < 100; ++y) {
    for (int cell = 0; cell < 80; ++cell) {
      const size_t offset = static_cast<size_t>(y * 160 + cell * 2);
      memory[offset] = 0xDD;
      memory[offset + 1] = static_cast<uint8_t>(PatternColour(cell * 2 + 1, y) << 4 | PatternColour(cell * 2, y));
    }
  }
}

}  // namespace test::video
