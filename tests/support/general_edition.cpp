// The general edition's screen: pixel (x, y) is a nibble of the attribute byte of its cell of the 100-row text
// mode, the low one for even x.

#include "support/edition.h"
#include "video/video_backend.h"

namespace test {

const pc::Profile EDITION_MACHINE = pc::Profile::vga;

void InitEditionVideo() { InitVideo(); }

uint8_t PicturePixel(pc::DisplayMemory memory, int x, int y) {
  const uint8_t attribute = memory[static_cast<size_t>(y * 160 + (x | 1))];
  return (x & 1) == 0 ? attribute & 0x0F : attribute >> 4;
}

}  // namespace test
