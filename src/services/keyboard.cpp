/*
 * Reads single bytes, so WaitKey leaves the scan code of a two-byte key waiting.
 */
#include "services/keyboard.h"

#include "pc/machine.h"

uint8_t ReadKeyRaw() { return pc::Current().dos().ReadKey(); }

bool KeyWaiting() { return pc::Current().dos().KeyReady(); }

void FlushKeys() {
  while (KeyWaiting()) ReadKeyRaw();
}

void WaitKey() {
  FlushKeys();
  ReadKeyRaw();
}
