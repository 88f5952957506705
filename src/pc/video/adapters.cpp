// The first display model: only the BIOS mode. The adapters come next.

#include <algorithm>

#include "pc/display.h"

namespace pc {
namespace {

class ModeOnlyDisplay : public Display {
 public:
  explicit ModeOnlyDisplay(Profile profile) : mode_(profile == Profile::mda ? 7 : 3) {}

  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t, uint8_t) override {}

  void VideoBios(Registers& registers) override {
    if (registers.ah() == 0x00) mode_ = registers.al() & 0x7F;
    if (registers.ah() == 0x0F) registers.ax = static_cast<uint16_t>(80 << 8 | mode_);
  }
  bool ShowsPicture() const override { return false; }
  void Render(Raster& raster) const override {
    raster.width = 640;
    raster.height = 200;
    raster.pixels.assign(size_t{640} * 200, 0);
  }
  void RenderGrid(PictureGrid& grid) const override { grid.colours.fill(0); }
  double RefreshRate() const override { return 60.0; }

 private:
  uint8_t mode_;
};

}  // namespace

std::unique_ptr<Display> MakeDisplay(Profile profile, const Clock&, DisplayMemory) {
  return std::make_unique<ModeOnlyDisplay>(profile);
}

}  // namespace pc
