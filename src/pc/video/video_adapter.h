#pragma once

#include <array>
#include <cstdint>

#include "pc/clock.h"
#include "pc/display.h"
#include "pc/registers.h"
#include "pc/video/change_count.h"
#include "pc/video/crtc.h"
#include "pc/video/video_bios.h"

namespace pc::video {

// What every adapter here has: its video BIOS, display memory that the program writes behind its back, the
// count of picture changes, and a monitor on the adapter's own timing, seen in the status port and in the
// blink cycle. An adapter says how its registers make the timing, the colours and the kind of picture.
class VideoAdapter : public Display, private BiosHardware {
 public:
  // The adapter as the BIOS programs it at power on. Display memory stays as the machine gives it: its zeros
  // look the same as the blanks that a mode set writes.
  void PowerOn(uint8_t mode) { bios_.SetMode(mode | kKeepMemory); }

  // The status port, at port base + 0Ah.
  uint8_t In(uint16_t port) override;
  void VideoBios(Registers& registers) override;
  // All black while the screen is off.
  void RenderGrid(PictureGrid& grid) const override;
  uint64_t PictureChanges() override;
  double RefreshRate() const override { return Timing().RefreshRate(); }

 protected:
  VideoAdapter(BiosProbes probes, const Clock& clock, DisplayMemory memory);

  DisplayMemory Memory() const { return memory_; }
  // A write to a register that the picture depends on.
  void CountChange() { changes_.Count(); }
  const ChangeCount& Changes() const { return changes_; }
  // Whether characters with the blink bit show in this part of the blink cycle.
  bool BlinkOn() const { return (Timing().FrameNumber(clock_.Now()) >> 4 & 1) == 0; }

 private:
  // 3D0h for colour, 3B0h for monochrome: where the CRTC, the mode and the status ports are.
  virtual uint16_t PortBase() const = 0;
  virtual FrameTiming Timing() const = 0;
  virtual std::array<uint32_t, 16> Colours() const = 0;
  // False while the screen is turned off.
  virtual bool Enabled() const = 0;
  // Whether the picture is 16-colour graphics rather than text.
  virtual bool ShowsGraphics() const = 0;
  // Whether characters with the blink bit blink in the picture as it is (rather than show a bright background).
  virtual bool Blinking() const = 0;

  const Clock& clock_;
  DisplayMemory memory_;
  video::VideoBios bios_;
  ChangeCount changes_;
};

}  // namespace pc::video
