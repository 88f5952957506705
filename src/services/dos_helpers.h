#pragma once

#include <cstdint>

#include "pc/bios.h"

// Interrupt vectors and the memory figures of the "/debug" report, through DOS.

using FarCode = pc::InterruptHandler;

FarCode GetIntVector(uint8_t number);
void SetIntVector(uint8_t number, FarCode handler);

// Bytes of stack still free at the point of the call.
uint16_t StackFree();
// The largest block DOS could still give, in bytes.
uint32_t DosFree();
