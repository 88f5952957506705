// The screen of the general edition: the 80-column colour text mode with 100 rows, every cell a left half
// block whose attribute byte holds two pixels, so the attribute bytes have the pixel buffers' packing (even x
// in the low nibble, the cell's left half as the foreground).

#include "pc/machine.h"
#include "video/video_backend.h"

namespace {

constexpr uint8_t HALF_BLOCK = 0xDD;

}  // namespace

const int EVEN_PIXEL_SHIFT = 0;
const int MAZE_AREA_COLUMNS = 43;

uint8_t ScreenByte(int place) { return place < SCREEN_PLACES ? pc::VideoMemory()[place * 2 + 1] : 0; }

void SetScreenByte(int place, uint8_t value) {
  if (place < SCREEN_PLACES) pc::VideoMemory()[place * 2 + 1] = value;
}

void SetScreenRunByte(int place, uint8_t value) {
  if (place >= SCREEN_PLACES) return;
  pc::VideoMemory()[place * 2] = HALF_BLOCK;
  pc::VideoMemory()[place * 2 + 1] = value;
}
