/*
 * Reads, sets and restores the BIOS video mode and undoes the video start-up when the program
 * ends. Code that enters graphics has to fill savedBiosMode and set graphicsActive, because
 * LeaveGraphics and the exit handler go by them.
 */
#include "video/display_mode.h"

#include "pc/machine.h"
#include "pc/program_load.h"
#include "pc/registers.h"
#include "pc/runtime.h"
#include "video/picture.h"
#include "video/sprites.h"

uint8_t savedBiosMode = 0;
bool graphicsActive = false;

namespace {

pc::ExitProcedure savedExitLink = nullptr;
const pc::ProgramVariables variables{savedBiosMode, graphicsActive, savedExitLink};

void VideoExitHandler() {
  if (graphicsActive) LeaveGraphics();
  FreeSprites();
  FreePixelBuffers();
  DisposeRefreshSpots();
  pc::SetExitProc(savedExitLink);
}

}  // namespace

uint8_t GetBiosMode() {
  pc::Registers r;
  r.ax = 0x0F00;
  pc::Interrupt(0x10, r);
  return r.al();
}

void SetBiosMode(uint8_t mode) {
  pc::Registers r;
  // The mode fills AL and leaves AH at 0, the BIOS function that sets a mode.
  r.ax = mode;
  pc::Interrupt(0x10, r);
}

void LeaveGraphics() {
  SetBiosMode(savedBiosMode);
  graphicsActive = false;
}

void InstallVideoExitHandler() {
  savedExitLink = pc::ExitProc();
  pc::SetExitProc(VideoExitHandler);
}

void WaitVerticalRetrace() {
  // Bit 3 is set during the retrace; if one is already under way, this returns at once.
  while ((pc::In(0x3DA) & 0x08) == 0) {
  }
}
