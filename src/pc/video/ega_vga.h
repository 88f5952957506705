#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/video/crtc.h"
#include "pc/video/text_renderer.h"
#include "pc/video/video_adapter.h"

namespace pc::video {

inline constexpr size_t kSequencerRegisters = 5;

// A BIOS text mode of the EGA or the VGA.
struct EgaVgaMode {
  uint8_t mode;
  std::array<uint8_t, kSequencerRegisters> sequencer;
  std::array<uint8_t, EgaVgaCrtc::kRegisters> crtc;
  uint8_t attributeMode;  // attribute controller register 10h
  unsigned fontHeight;    // the ROM set the BIOS loads into font block 0
  double dotClockHz;      // the clock the miscellaneous output register selects
};

// The EGA with its enhanced colour display and the VGA with its analogue colour display: CRT controller,
// sequencer, attribute controller (palette registers and mode control, reached through the BIOS) and the
// character generator's font blocks in plane 2.
class EgaVgaDisplay : public VideoAdapter {
 public:
  EgaVgaDisplay(bool vga, const Clock& clock, DisplayMemory memory);

  void Out(uint16_t port, uint8_t value) override;
  bool ShowsPicture() const override;
  void Render(Raster& raster, Lines lines) const override;
  std::vector<Lines> ChangedLines(uint64_t since) const override;

 private:
  struct Geometry {
    unsigned columns;
    unsigned lines;
    unsigned rowLines;
    bool operator==(const Geometry&) const = default;
  };

  bool ProgramMode(uint8_t mode) override;
  void SetBlink(bool blink) override;
  void SetPaletteRegister(uint8_t index, uint8_t value) override;
  void LoadRomFont8x8(uint8_t block) override;
  void LoadRomFont(uint8_t block, unsigned height);

  uint16_t PortBase() const override { return Monochrome() ? 0x3B0 : 0x3D0; }
  FrameTiming Timing() const override;
  std::array<uint32_t, 16> Colours() const override;
  // The VGA's sequencer can turn the screen off (clocking mode bit 5).
  bool Enabled() const override { return !(vga_ && (sequencer_[1] & 0x20) != 0); }
  // Only the text modes are modelled.
  bool ShowsGraphics() const override { return false; }
  bool Blinking() const override;
  bool Monochrome() const { return (attributeMode_ & 0x02) != 0; }
  unsigned CharWidth() const { return (sequencer_[1] & 0x01) != 0 ? 8 : 9; }
  unsigned DotRepeat() const { return (sequencer_[1] & 0x08) != 0 ? 2 : 1; }
  unsigned FontBlockFor(bool mapA) const;
  Geometry CurrentGeometry() const;
  // The picture as the renderer takes it.
  TextFrame Text() const;

  bool vga_;
  EgaVgaCrtc crtc_;
  uint8_t sequencerIndex_ = 0;
  std::array<uint8_t, kSequencerRegisters> sequencer_{};
  std::array<uint8_t, 16> palette_{};
  uint8_t attributeMode_ = 0;
  double dotClockHz_ = 1;
  std::unique_ptr<std::array<uint8_t, 8 * kFontBytes>> fonts_;
  Geometry biosGeometry_{};
};

}  // namespace pc::video
