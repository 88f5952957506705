#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/video/crtc.h"
#include "pc/video/graphics_renderer.h"
#include "pc/video/text_renderer.h"
#include "pc/video/video_adapter.h"
#include "pc/video/video_bios.h"

namespace pc::video {

// A BIOS mode of a 6845 board: the CRTC's R0-R9 and the mode control byte.
struct Mc6845Mode {
  uint8_t mode;
  std::array<uint8_t, Mc6845::kBiosRegisters> crtc;
  // Bit 0 80 columns, bit 1 graphics, bit 3 video enabled, bit 5 blinking, as port 3D8h takes it.
  uint8_t modeControl;
  bool sixteenColours;  // the 16-colour graphics of the PCjr and the Tandy 1000
};

// What sets the boards around a 6845 apart.
struct Mc6845Board {
  uint16_t portBase;     // 3D0h for colour, 3B0h for the monochrome adapter
  bool modeControlPort;  // port base + 8; the PCjr has its gate array instead
  double dotClockHz;     // in 80-column text; 40 columns take half
  unsigned charWidth;    // 8, or 9 on the monochrome adapter, whose line characters always fill the ninth dot
  unsigned lineRepeat;   // 2 on the MCGA, which shows each line twice from two lines of its 16-line font
  unsigned romHeight;    // lines of the character ROM's glyphs
  unsigned romLines;     // lines the CRTC's row address reaches in the ROM (it wraps there)
  uint32_t addressMask;  // display memory the CRTC addresses
  bool monochrome;
  bool intensityCall;  // the BIOS has AX=1003h (the MCGA's does)
  uint8_t cursorStart;
  uint8_t cursorEnd;
  std::span<const Mc6845Mode> modes;
  BiosProbes probes;
};

// The CGA, the MCGA and the monochrome adapter: a 6845, a mode control port and a status port; also the base
// of the PCjr and the Tandy 1000, which add their own registers and their 16-colour graphics. Text is shown
// unless graphics and 16 colours are both on: the CGA's own graphics modes are not modelled.
class CgaClassDisplay : public VideoAdapter {
 public:
  CgaClassDisplay(const Mc6845Board& board, const Clock& clock, DisplayMemory memory);

  void Out(uint16_t port, uint8_t value) override;
  bool ShowsPicture() const override;
  void Render(Raster& raster, Lines lines) const override;
  std::vector<Lines> ChangedLines(uint64_t since) const override;

 protected:
  // The registers of the PCjr's gate array and the Tandy's video array.
  void SetVideoEnabled(bool enabled);
  void SetGraphics(bool graphics);
  void SetSixteenColours(bool sixteen);
  void SetBlinking(bool blink);
  void SetPaletteMask(uint8_t mask);
  void SetPaletteEntry(uint8_t colour, uint8_t value);

 private:
  struct Geometry {
    unsigned columns;
    unsigned rows;
    unsigned charHeight;
    bool operator==(const Geometry&) const = default;
  };

  bool ProgramMode(uint8_t mode) override;
  void SetBlink(bool blink) override;
  uint16_t PortBase() const override { return board_.portBase; }
  FrameTiming Timing() const override;
  std::array<uint32_t, 16> Colours() const override;
  bool Enabled() const override { return enabled_; }
  bool ShowsGraphics() const override { return graphics_ && sixteenColours_; }
  // The 16-colour graphics have no blinking.
  bool Blinking() const override { return !ShowsGraphics() && blink_; }
  void WriteModeControl(uint8_t value);
  Geometry CurrentGeometry() const { return {crtc_.Columns(), crtc_.Rows(), crtc_.CharHeight()}; }
  // The picture as the renderers take it.
  GraphicsFrame Graphics() const;
  TextFrame Text() const;

  const Mc6845Board& board_;
  Mc6845 crtc_;
  bool highResolution_ = true;
  bool graphics_ = false;
  bool sixteenColours_ = false;
  bool enabled_ = true;
  bool blink_ = true;
  uint8_t paletteMask_ = 0x0F;
  std::array<uint8_t, 16> palette_{};
  Geometry biosGeometry_{};
  // The character ROM as the CRTC's row address reaches it.
  std::array<uint8_t, kFontBytes> romFont_{};
};

// The boards, as the factory picks them.
const Mc6845Board& CgaBoard();
const Mc6845Board& McgaBoard();
const Mc6845Board& MdaBoard();
const Mc6845Board& PcjrBoard();
const Mc6845Board& TandyBoard();

}  // namespace pc::video
