/*
 * Decodes port writes for two video arrays that hold a 5-bit register address between writes, and
 * hands the values to setters of the shared CGA-class display. One tells address from value by a
 * toggle on a single port, the other by the port number. Writes to other ports go to the base
 * class.
 */
#include "pc/video/pcjr_tandy.h"

#include <utility>

namespace pc::video {
namespace {

constexpr uint16_t kGateArrayPort = 0x3DA;
constexpr uint16_t kTandyDataPort = 0x3DE;
constexpr uint8_t kPaletteMask = 0x01;
constexpr uint8_t kFirstPalette = 0x10;

}  // namespace

uint8_t PcjrDisplay::In(uint16_t port) {
  if (port == kGateArrayPort) addressNext_ = true;
  return CgaClassDisplay::In(port);
}

void PcjrDisplay::Out(uint16_t port, uint8_t value) {
  if (port != kGateArrayPort) {
    CgaClassDisplay::Out(port, value);
    return;
  }
  // The write acts on the toggle's old state: after a read, 00h selects register 0, then 1Ah sets
  // its three bits.
  if (std::exchange(addressNext_, !addressNext_)) {
    address_ = value & 0x1F;
    return;
  }
  if (address_ == 0x00) {
    SetVideoEnabled((value & 0x08) != 0);
    SetGraphics((value & 0x02) != 0);
    SetSixteenColours((value & 0x10) != 0);
  }
  if (address_ == 0x03) SetBlinking((value & 0x02) != 0);
  if (address_ == kPaletteMask) SetPaletteMask(value);
  if (address_ >= kFirstPalette) SetPaletteEntry(static_cast<uint8_t>(address_ - kFirstPalette), value);
}

void TandyDisplay::Out(uint16_t port, uint8_t value) {
  if (port == kGateArrayPort) {
    address_ = value & 0x1F;
  } else if (port == kTandyDataPort) {
    if (address_ == kPaletteMask) SetPaletteMask(value);
    if (address_ == 0x03) SetSixteenColours((value & 0x10) != 0);
    if (address_ >= kFirstPalette) SetPaletteEntry(static_cast<uint8_t>(address_ - kFirstPalette), value);
  } else {
    CgaClassDisplay::Out(port, value);
  }
}

}  // namespace pc::video
