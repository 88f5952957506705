#include "pc/video/video_adapter.h"

#include "pc/video/graphics_renderer.h"
#include "pc/video/text_renderer.h"

namespace pc::video {

VideoAdapter::VideoAdapter(BiosProbes probes, const Clock& clock, DisplayMemory memory)
    : clock_(clock), memory_(memory), bios_(*this, probes, memory) {}

uint8_t VideoAdapter::In(uint16_t port) {
  if (port == PortBase() + 0x0A) return Timing().Status(clock_.Now());
  return 0xFF;
}

void VideoAdapter::VideoBios(Registers& registers) {
  // Most calls set something that shows; the few that only ask are not worth telling apart. The teletype only
  // writes display memory, which the next look finds changed by itself.
  if (registers.ah() != 0x0E) changes_.Count();
  bios_.Interrupt(registers);
}

void VideoAdapter::RenderGrid(PictureGrid& grid) const {
  std::array<uint32_t, 16> colours = Colours();
  if (!Enabled()) colours.fill(0);
  if (ShowsGraphics()) {
    ReadGraphicsGrid(memory_, colours, grid);
  } else {
    ReadPictureGrid(memory_, colours, grid);
  }
}

uint64_t VideoAdapter::PictureChanges() { return changes_.Look(memory_, Blinking() && !BlinkOn()); }

}  // namespace pc::video
