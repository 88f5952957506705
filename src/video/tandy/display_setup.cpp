/*
 * Saves the current BIOS mode before setting its own, then clears both buffers' picture onto the
 * screen and marks graphics as active; start-up passes the accepted adapters to the shared
 * routine.
 */
#include "video/tandy/display_setup.h"

#include <array>

#include "video/adapter.h"
#include "video/display_mode.h"
#include "video/picture.h"
#include "video/screen.h"

namespace {

constexpr uint8_t GRAPHICS_MODE = 8;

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
