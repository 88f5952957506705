/*
 * Forwards vector and memory calls to the current machine, and widens DOS's 16-byte paragraphs to
 * 32 bits before turning them into bytes.
 */
#include "services/dos_helpers.h"

#include "pc/machine.h"
#include "pc/runtime.h"

FarCode GetIntVector(uint8_t number) { return pc::Current().dos().GetVector(number); }

void SetIntVector(uint8_t number, FarCode handler) { pc::Current().dos().SetVector(number, handler); }

uint16_t StackFree() { return pc::StackPointer(); }

uint32_t DosFree() { return uint32_t{pc::Current().dos().LargestFreeParagraphs()} * 16; }
