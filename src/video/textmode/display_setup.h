#pragma once

#include <cstdint>
#include <span>
#include <utility>

// The general edition's display set-up: the 80-column colour text mode reprogrammed to 100 rows of half-block
// cells, blinking off so that all 16 colours can be backgrounds.

// A display port and register writes, each one 16-bit output of index (low byte) and value (high byte).
struct RegisterTable {
  uint16_t port;
  std::span<const std::pair<uint8_t, uint8_t>> pairs;  // (index, value), in order
  std::span<const uint8_t> run;                        // or values for the registers from index 0 upwards
};

extern const RegisterTable crtc100RowPairs;
extern const RegisterTable egaSequencerRun;
extern const RegisterTable egaCrtcRun;
extern const RegisterTable vgaSequencerRun;
extern const RegisterTable vgaCrtcRun;

void WritePairTable(const RegisterTable& table);
void WriteRunTable(const RegisterTable& table);
void BlankDisplay();
void UnblankDisplay();
void SetCharHeight(uint8_t maximumScanLine);
void UseIntensityBackground();
