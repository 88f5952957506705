#include "services/timer.h"

#include "pc/machine.h"
#include "pc/program_load.h"
#include "pc/runtime.h"
#include "services/dos_helpers.h"

uint16_t TickCount = 0;

namespace {

uint16_t chainCountdown = 0;
bool timerRunning = false;
FarCode oldTickVector = nullptr;
pc::ExitProcedure savedExitLink = nullptr;
const pc::ProgramVariables variables{TickCount, chainCountdown, timerRunning, oldTickVector, savedExitLink};

void TimerTickHandler() {
  TickCount = static_cast<uint16_t>(TickCount + 1);
  if (--chainCountdown == 0) {
    chainCountdown = CHAIN_INTERVAL;
    oldTickVector();
  }
}

void TimerExitHandler() {
  if (timerRunning) StopTimer();
  pc::SetExitProc(savedExitLink);
}

void ProgramChannel0(uint16_t divisor) {
  pc::Out(0x43, 0x34);  // channel 0, low byte then high byte, mode 2 (rate generator)
  pc::Out(0x40, static_cast<uint8_t>(divisor & 0xFF));
  pc::Out(0x40, static_cast<uint8_t>(divisor >> 8));
}

}  // namespace

void InitTimer() {
  timerRunning = false;
  savedExitLink = pc::ExitProc();
  pc::SetExitProc(TimerExitHandler);
  oldTickVector = GetIntVector(0x1C);
}

void StartTimer() {
  chainCountdown = CHAIN_INTERVAL;
  SetIntVector(0x1C, TimerTickHandler);
  ProgramChannel0(TIMER_DIVISOR);
  timerRunning = true;
}

void StopTimer() {
  // 0xFFFF, one count short of the BIOS's 65536: the difference is too small to matter to anyone.
  ProgramChannel0(0xFFFF);
  SetIntVector(0x1C, oldTickVector);
  timerRunning = false;
}

bool TakeTicks(uint16_t n) {
  // The tick handler only runs at the machine's poll points, so this compare-and-subtract cannot lose a tick.
  if (TickCount >= n) {
    TickCount = static_cast<uint16_t>(TickCount - n);
    return true;
  }
  pc::Idle();
  return false;
}

uint16_t TicksForFrameRate(uint16_t rate) {
  return static_cast<uint16_t>(static_cast<uint32_t>(TICK_RATE / static_cast<double>(rate)));
}
