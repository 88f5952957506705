// The general edition's display set-up: the 80-column colour text mode reprogrammed to 100 rows of half-block
// cells, blinking off so that all 16 colours can be backgrounds.

#include <array>
#include <cstdint>
#include <span>
#include <utility>

#include "pc/machine.h"
#include "pc/registers.h"
#include "services/switches.h"
#include "video/adapter.h"
#include "video/display_mode.h"
#include "video/picture.h"
#include "video/screen.h"
#include "video/video_backend.h"

namespace {

constexpr uint16_t CRTC_PORT = 0x3D4;
constexpr uint16_t SEQUENCER_PORT = 0x3C4;
constexpr uint16_t MODE_CONTROL_PORT = 0x3D8;
constexpr uint16_t GATE_ARRAY_PORT = 0x3DA;
constexpr uint16_t NMI_MASK_PORT = 0x70;

constexpr std::array<std::pair<uint8_t, uint8_t>, 4> CRTC_100_ROW_PAIRS{{{4, 0x7F}, {6, 0x64}, {7, 0x70}, {9, 0x01}}};
constexpr std::array<uint8_t, 5> EGA_SEQUENCER_RUN{0x03, 0x01, 0x03, 0x00, 0x03};
constexpr std::array<uint8_t, 26> EGA_CRTC_RUN{0x70, 0x4F, 0x5C, 0x2F, 0x5F, 0x07, 0x04, 0x11, 0x00, 0x01, 0x06, 0x07, 0x00,
                                               0x00, 0x00, 0x00, 0xE1, 0x24, 0xC7, 0x28, 0x08, 0xE0, 0xF0, 0xA3, 0xFF, 0x00};
constexpr std::array<uint8_t, 5> VGA_SEQUENCER_RUN{0x03, 0x01, 0x03, 0x00, 0x02};
constexpr std::array<uint8_t, 25> VGA_CRTC_RUN{0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x43, 0x06, 0x07, 0x00,
                                               0x00, 0x00, 0x59, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};

// Every adapter but the monochrome one draws the general edition's picture.
constexpr std::array<bool, 8> ACCEPTED{false, true, true, true, true, true, true, true};

// A display port and register writes, each one 16-bit output of index (low byte) and value (high byte).
struct RegisterTable {
  uint16_t port;
  std::span<const std::pair<uint8_t, uint8_t>> pairs;  // (index, value), in order
  std::span<const uint8_t> run;                        // or values for the registers from index 0 upwards
};

const RegisterTable crtc100RowPairs{CRTC_PORT, CRTC_100_ROW_PAIRS, {}};
const RegisterTable egaSequencerRun{SEQUENCER_PORT, {}, EGA_SEQUENCER_RUN};
const RegisterTable egaCrtcRun{CRTC_PORT, {}, EGA_CRTC_RUN};
const RegisterTable vgaSequencerRun{SEQUENCER_PORT, {}, VGA_SEQUENCER_RUN};
const RegisterTable vgaCrtcRun{CRTC_PORT, {}, VGA_CRTC_RUN};

void VideoBios(uint16_t ax, uint16_t bx) {
  pc::Registers r;
  r.ax = ax;
  r.bx = bx;
  pc::Interrupt(0x10, r);
}

void SetPaletteRegister6ToBrown() { VideoBios(0x1000, 0x1406); }

void LoadRom8x8Font() { VideoBios(0x1102, 0x0000); }

void SetNmiMaskBit(bool set) {
  const uint8_t value = pc::In(NMI_MASK_PORT);
  pc::Out(NMI_MASK_PORT, set ? static_cast<uint8_t>(value | 0x80) : static_cast<uint8_t>(value & 0x7F));
}

void WritePairTable(const RegisterTable& table) {
  // A word write sends its low byte to the index port and its high byte to the data port after it:
  // the pair {9, 0x01} goes out as 0x0109.
  for (const auto& [index, value] : table.pairs) pc::OutWord(table.port, static_cast<uint16_t>(value << 8 | index));
}

// The position in the run is the register number: entry 4 of the VGA sequencer run, 0x02, goes out
// as 0x0204.
void WriteRunTable(const RegisterTable& table) {
  for (size_t index = 0; index < table.run.size(); ++index) {
    pc::OutWord(table.port, static_cast<uint16_t>(table.run[index] << 8 | index));
  }
}

// Leaves maskable interrupts off, so each call needs its UnblankDisplay.
void BlankDisplay() {
  if (adapter == ADAPTER_PCJR) {
    pc::In(GATE_ARRAY_PORT);  // resets the gate array's address/data toggle
    // Index and data share this port: the first write selects register 0, the second sets it to 0.
    pc::Out(GATE_ARRAY_PORT, 0x00);
    pc::Out(GATE_ARRAY_PORT, 0x00);
  } else {
    pc::Out(MODE_CONTROL_PORT, 0x01);
  }
  pc::Cli();
  SetNmiMaskBit(false);
}

void UnblankDisplay() {
  SetNmiMaskBit(true);
  pc::Sti();
  if (adapter == ADAPTER_PCJR) {
    pc::In(GATE_ARRAY_PORT);
    // After the toggle is reset the values alternate between index and data: register 0 gets 0x08,
    // then register 3 gets 0x00.
    for (const uint8_t value : {0x00, 0x08, 0x03, 0x00}) pc::Out(GATE_ARRAY_PORT, value);
  } else {
    // Differs from the blanking value in bit 3 alone, which switches the CGA picture on.
    pc::Out(MODE_CONTROL_PORT, 0x09);
  }
}

void SetCharHeight(uint8_t maximumScanLine) { pc::OutWord(CRTC_PORT, static_cast<uint16_t>(maximumScanLine << 8 | 9)); }

void UseIntensityBackground() { VideoBios(0x1003, 0x0000); }

// EGA and VGA: the safe way keeps the BIOS's scan-line timing and only makes the rows `safeHeight` + 1 lines
// high; the other loads the small font and the 100-row register runs.
void ProgramEgaOrVga(bool safe, uint8_t safeHeight, const RegisterTable& sequencerRun, const RegisterTable& crtcRun) {
  if (safe) {
    SetCharHeight(safeHeight);
  } else {
    LoadRom8x8Font();
  }
  // Both ways need this, since the upper four attribute bits must select 16 background colours
  // instead of blinking.
  UseIntensityBackground();
  SetPaletteRegister6ToBrown();
  if (!safe) {
    WriteRunTable(sequencerRun);
    WriteRunTable(crtcRun);
  }
}

void ProgramAdapter(bool safe) {
  switch (adapter) {
    case ADAPTER_EGA:
      ProgramEgaOrVga(safe, 2, egaSequencerRun, egaCrtcRun);
      break;
    case ADAPTER_VGA:
      // Rows of 3 + 1 lines divide VGA's usual 400 text lines into 100 rows.
      ProgramEgaOrVga(safe, 3, vgaSequencerRun, vgaCrtcRun);
      break;
    // The remaining adapters get the same pairs with or without the safe setting.
    default:
      WritePairTable(crtc100RowPairs);
      break;
  }
}

}  // namespace

void EnterGraphics() {
  // Must be read before the mode changes, or the mode to return to is lost.
  savedBiosMode = GetBiosMode();
  SetBiosMode(2);
  DrawToComposite();
  FillSource(0);
  CopySourceToTarget();
  // The cleared picture is in display memory before the registers change, so it is there when the
  // display comes back on.
  ShowTarget();
  BlankDisplay();
  ProgramAdapter(HasSwitch("/safe"));
  UnblankDisplay();
  // ProgramAdapter's default branch does not do this for the MCGA, so the call here is the one
  // that gives it bright backgrounds.
  if (adapter == ADAPTER_VGA || adapter == ADAPTER_MCGA) UseIntensityBackground();
  graphicsActive = true;
}

void InitVideo() { InitVideoFor(ACCEPTED, "This program does not work on a monochrome display adapter!"); }
