// The Tandy edition's display set-up: BIOS mode 8, the 160 by 200 graphics of the Tandy 1000 and the PCjr,
// which need no register programming, no blanking and no blink switched off.

#include <array>

#include "video/adapter.h"
#include "video/display_mode.h"
#include "video/picture.h"
#include "video/screen.h"
#include "video/video_backend.h"

namespace {

constexpr uint8_t GRAPHICS_MODE = 8;

// The PCjr and the Tandy 1000s only.
constexpr std::array<bool, 8> ACCEPTED{false, false, true, true, true, false, false, false};

}  // namespace

void EnterGraphics() {
  savedBiosMode = GetBiosMode();
  SetBiosMode(GRAPHICS_MODE);
  DrawToComposite();
  FillSource(0);
  CopySourceToTarget();
  ShowTarget();
  graphicsActive = true;
}

void InitVideo() { InitVideoFor(ACCEPTED, "This program requires Tandy 1000 or PC Jr. Graphics"); }
