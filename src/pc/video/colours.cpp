/*
 * Turns adapter colour numbers into the RGB values a monitor shows.
 */
#include "pc/video/colours.h"

namespace pc::video {

uint32_t Rgb6Colour(uint8_t value) {
  const auto channel = [value](int primary, int secondary) {
    return uint32_t{0xAAu * ((value >> primary) & 1) + 0x55u * ((value >> secondary) & 1)};
  };
  // Brown, 14h, has primary red and secondary green, giving AA5500h.
  return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
}

uint32_t RgbiColour(uint8_t colour) { return Rgb6Colour(kRgbiPalette[colour & 0x0F]); }

}  // namespace pc::video
