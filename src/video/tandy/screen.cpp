// The screen of the Tandy edition: the 160 by 200 graphics mode of the Tandy 1000 and the PCjr. Its display
// memory has two banks, the even scan lines from offset 0 and the odd ones from 2000h, 80 bytes a line; every
// picture row is shown on two scan lines, so each of its bytes is written to both banks. The left pixel of a
// byte is its high nibble.

#include "pc/machine.h"
#include "video/video_backend.h"

namespace {

constexpr int ODD_LINES_BANK = 0x2000;

}  // namespace

const int EVEN_PIXEL_SHIFT = 4;
const int MAZE_AREA_COLUMNS = 44;

uint8_t ScreenByte(int place) { return place < SCREEN_PLACES ? pc::VideoMemory()[place] : 0; }

void SetScreenByte(int place, uint8_t value) {
  if (place >= SCREEN_PLACES) return;
  pc::VideoMemory()[place] = value;
  pc::VideoMemory()[ODD_LINES_BANK + place] = value;
}

void SetScreenRunByte(int place, uint8_t value) { SetScreenByte(place, value); }
