#pragma once

#include <cstdint>
#include <span>

#include "video/data_files.h"

// The pictures of MAPTILES.DAT and SPRITES.DAT come packed as the general edition's screen has them, the pixel
// of even x in the low nibble; this edition's screen and buffers have it in the high nibble.

// Each byte b becomes (b SHL 4) OR (b SHR 4).
void SwapNibbles(std::span<uint8_t> bytes);
// The Tandy edition's step after a data file is read: a progress line around the conversion of its pictures.
// MAP.DAT holds none.
void ConvertDataFile(DataFile& file);
