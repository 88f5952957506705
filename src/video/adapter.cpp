/*
 * Finds the adapter by asking the video BIOS about the newest kinds first, because later cards
 * answer the older calls too, and falls back on ROM bytes and then the CGA. InitVideoFor halts on
 * a refused adapter before it allocates anything.
 */
#include "video/adapter.h"

#include "pc/machine.h"
#include "pc/program_load.h"
#include "pc/registers.h"
#include "pc/runtime.h"
#include "video/display_mode.h"
#include "video/picture.h"
#include "video/sprites.h"

uint16_t adapter = 0;

namespace {

const pc::ProgramVariables variables{adapter};

}  // namespace

uint16_t DetectAdapter() {
  pc::Registers r;
  r.ax = 0x1200;
  r.bx = 0x0032;
  pc::Interrupt(0x10, r);
  if (r.al() == 0x12) {
    r = {};
    r.ax = 0x1A00;
    pc::Interrupt(0x10, r);
    return r.bl() >= 0x0A && r.bl() <= 0x0C ? ADAPTER_MCGA : ADAPTER_VGA;
  }

  r = {};
  r.ax = 0x1200;
  r.bx = 0x0010;
  pc::Interrupt(0x10, r);
  // BL went in as 10h, whose low two bits are 0, so a BIOS that ignores the call does not pass for
  // an EGA.
  if ((r.bl() & 0x03) != 0) return ADAPTER_EGA;

  r = {};
  r.ax = 0x0F00;
  pc::Interrupt(0x10, r);
  if (r.al() == 7) return ADAPTER_MDA;

  const uint8_t model = pc::PeekByte(0xFFFF, 0x000E);
  if (model == 0xFD) return ADAPTER_PCJR;
  if (model == 0xFF && pc::PeekByte(0xFC00, 0x0000) == 0x21) {
    r = {};
    r.ax = 0xC000;
    pc::Interrupt(0x15, r);
    // Carry set means the BIOS lacks this call, which separates the two Tandy kinds.
    return r.carry ? ADAPTER_TANDY_1000 : ADAPTER_TANDY_SL;
  }
  return ADAPTER_CGA;
}

void InitVideoFor(const std::array<bool, 8>& accepted, std::string_view refusal) {
  pc::Write("Video card detected: ");
  adapter = DetectAdapter();
  pc::WriteLn(ADAPTER_NAMES[adapter]);
  if (!accepted[adapter]) {
    pc::WriteLn(refusal);
    pc::Halt(0);
  }
  // Cleared before the exit handler is installed, so that an exit before graphics starts does not
  // set a mode nobody saved.
  graphicsActive = false;
  CreateRefreshSpots();
  AllocatePixelBuffers();
  InstallVideoExitHandler();
}
