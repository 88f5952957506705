#pragma once

#include <cstdint>

#include "pc/display.h"
#include "pc/registers.h"

namespace pc::video {

// What an adapter's BIOS does to its own hardware. A BIOS that lacks one of the optional calls leaves
// everything as it was, which is what the defaults do.
class BiosHardware {
 public:
  // Programs the adapter completely for `mode`; false when it has no such mode.
  virtual bool ProgramMode(uint8_t mode) = 0;
  // AX=1003h: BL 0 bright backgrounds, 1 blinking.
  virtual void SetBlink(bool) {}
  // AX=1000h: palette register BL := BH.
  virtual void SetPaletteRegister(uint8_t, uint8_t) {}
  // AX=1102h: the ROM 8 by 8 set into font block BL.
  virtual void LoadRomFont8x8(uint8_t) {}

 protected:
  ~BiosHardware() = default;
};

// How the BIOS answers the probes that tell the adapters apart.
struct BiosProbes {
  // AH=12h BL=10h, EGA information: BL := the display memory code (3 = 256 KB); a BIOS without it leaves BL.
  bool egaInformation = false;
  // AX=1200h BL=32h, the VGA-class video addressing call, answers AL=12h.
  bool videoAddressing = false;
  // AX=1A00h, display combination: BL := this code with AL=1Ah; 0 when the BIOS has no such call.
  uint8_t displayCombination = 0;
};

// The INT 10h services of an adapter's BIOS: the mode it keeps, the mode set with its clearing of display
// memory, the teletype, and the probes.
class VideoBios {
 public:
  VideoBios(BiosHardware& hardware, BiosProbes probes, DisplayMemory memory)
      : hardware_(hardware), probes_(probes), memory_(memory) {}

  void Interrupt(Registers& registers);
  // AH=00h: bit 7 of `mode` keeps display memory; without it the memory is cleared, to blanks in the text
  // modes and to colour 0 in the graphics modes.
  void SetMode(uint8_t mode);
  uint8_t Mode() const { return mode_; }

  // AH=0Eh, the teletype, in the text modes on page 0: a character goes into display memory at the cursor with
  // the attribute that is there, and the cursor moves on, to the next line after the last column. CR goes back
  // to the first column, LF a line down, BS a column back but not past the first, erasing nothing; BEL writes
  // nothing (and sounds no beep here). A line down from the last line scrolls the screen up a line, the new
  // line blank in the attribute found at the cursor. In the graphics modes the teletype writes nothing: the
  // program never writes text there. AH=03h tells where the cursor is, DH its row and DL its column; a mode
  // set puts it at the top left.
  void Teletype(uint8_t character);

  static constexpr uint8_t kTextRows = 25;

 private:
  struct Cursor {
    uint8_t row = 0;
    uint8_t column = 0;
  };
  void LineDown();

  BiosHardware& hardware_;
  BiosProbes probes_;
  DisplayMemory memory_;
  uint8_t mode_ = 0;
  Cursor cursor_;
};

// Bit 7 of the mode number: the mode set leaves display memory as it is.
inline constexpr uint8_t kKeepMemory = 0x80;

// Characters a line in a BIOS mode.
uint8_t ModeColumns(uint8_t mode);
bool IsTextMode(uint8_t mode);

}  // namespace pc::video
