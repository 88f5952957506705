/*
 * Reorders the pixels of loaded pictures in place, colour and mask bytes alike: 0x3A becomes 0xA3.
 */
#include "video/tandy/data_conversion.h"

#include "pc/runtime.h"

void SwapNibbles(std::span<uint8_t> bytes) {
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(b << 4 | b >> 4);
}

void ConvertDataFile(DataFile& file) {
  pc::Write("attempting " + file.name);
  if (file.name != "MAP") SwapNibbles(file.data);
  pc::WriteLn(" - done");
}
