// The drawing on the screen itself, the same in both editions: what differs, where the picture's bytes live in
// display memory and which nibble is the left pixel, is the edition's screen back-end (video_backend.h).

#include "video/screen.h"

#include "video/video_backend.h"

namespace {

constexpr int MAZE_LAST_ROW = 92;

int Place(int row, int column) { return row * BUFFER_ROW + column; }

// The shift of the nibble of pixel x within its byte.
int PixelShift(int x) { return (x & 1) == 0 ? EVEN_PIXEL_SHIFT : 4 - EVEN_PIXEL_SHIFT; }

// Only the colour's low four bits count, and the other pixel is kept: byte 0x12 with shift 4 and
// colour 9 gives 0x92.
uint8_t WithNibble(uint8_t byte, int shift, uint8_t colour) {
  return static_cast<uint8_t>((byte & ~(0x0F << shift)) | (colour & 0x0F) << shift);
}

// The byte is read back from the screen first, so that the neighbouring pixel sharing it survives.
void SetNibble(int x, int y, uint8_t colour) {
  const int place = Place(y, x >> 1);
  SetScreenByte(place, WithNibble(ScreenByte(place), PixelShift(x), colour));
}

// An odd first pixel and a lone last one go in by nibble, with whole bytes between them. From x 17
// with width 52: pixel 17, then 25 bytes from column 9, then pixel 68. The width must be at least
// 1.
void HorizontalRun(uint8_t x, uint8_t y, uint8_t width, uint8_t colour) {
  int column = x >> 1;
  if ((x & 1) != 0) {
    SetNibble(x, y, colour);
    ++column;
    width = static_cast<uint8_t>(width - 1);
  }
  for (int bytes = width / 2; bytes > 0; --bytes) {
    // Times 17 puts a colour of 0 to 15 in both nibbles, 9 becoming 0x99, so the edition's nibble
    // order does not matter here.
    SetScreenRunByte(Place(y, column++), static_cast<uint8_t>(colour * 17));
  }
  if ((width & 1) != 0) SetNibble(column * 2, y, colour);
}

void VerticalRun(uint8_t x, uint8_t y, uint8_t height, uint8_t colour) {
  for (int row = 0; row < height; ++row) SetNibble(x, y + row, colour);
}

// Set mask bits keep what the screen shows, then the colour bits are ORed in; a transparent pixel
// thus needs mask 0xF and colour 0.
void PutForm(uint8_t x, uint8_t y, const ImageForm& form) {
  for (int row = 0; row < form.rows; ++row) {
    for (int column = 0; column < form.columns; ++column) {
      const int place = Place(y + row, (x >> 1) + column);
      const uint8_t old = ScreenByte(place);
      SetScreenByte(place, static_cast<uint8_t>((old & form.Mask(row, column)) | form.Colour(row, column)));
    }
  }
}

void ShowBlock(uint8_t x, uint8_t y, int columns, int rows) {
  const PixelBuffer target = TargetBuffer();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int place = Place(y + row, (x >> 1) + column);
      // target[place] is read before SetScreenByte can refuse the place, so a block reaching below
      // row 99 needs this check of its own.
      if (place < PIXEL_BUFFER_SIZE) SetScreenByte(place, target[place]);
    }
  }
}

// A glyph row's bit 7 - 2k is the left pixel of byte column k, bit 6 - 2k its right pixel.
uint8_t PaintPair(uint8_t byte, uint8_t bits, int k, uint8_t colour) {
  // Clear bits leave their pixel as it was. For k = 1 the bits tested are 0x20 and 0x10.
  if ((bits & (0x80 >> (2 * k))) != 0) byte = WithNibble(byte, PixelShift(0), colour);
  if ((bits & (0x40 >> (2 * k))) != 0) byte = WithNibble(byte, PixelShift(1), colour);
  return byte;
}

}  // namespace

void PutPixel(uint8_t x, uint8_t y, uint8_t colour) { SetNibble(x, y, colour); }

void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  if (x1 == x2) {
    VerticalRun(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), static_cast<uint8_t>(y2 - y1 + 1), colour);
    return;
  }
  for (int16_t y = y1; y <= y2; ++y) {
    HorizontalRun(static_cast<uint8_t>(x1), static_cast<uint8_t>(y), static_cast<uint8_t>(x2 - x1 + 1), colour);
  }
}

// The sides run the full height, so each corner is drawn twice, in the same colour.
void FrameBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour) {
  const auto width = static_cast<uint8_t>(x2 - x1 + 1);
  const auto height = static_cast<uint8_t>(y2 - y1 + 1);
  HorizontalRun(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), width, colour);
  HorizontalRun(static_cast<uint8_t>(x1), static_cast<uint8_t>(y2), width, colour);
  VerticalRun(static_cast<uint8_t>(x1), static_cast<uint8_t>(y1), height, colour);
  VerticalRun(static_cast<uint8_t>(x2), static_cast<uint8_t>(y1), height, colour);
}

void PutTile(uint8_t x, uint8_t y, ImageArray images, uint8_t tile) { PutForm(x, y, TileForm(images, tile, x)); }

void PutSpriteImage(uint8_t x, uint8_t y, ImageArray images, uint8_t frame) {
  PutForm(x, y, SpriteForm(images, frame, x));
}

void ClearScreen(uint8_t colour) {
  const auto both = static_cast<uint8_t>((colour << 4) | (colour & 15));
  // The run write also sets the general edition's half blocks, which SetScreenByte leaves alone
  // and relies on to show two pixels a cell.
  for (int place = 0; place < SCREEN_PLACES; ++place) SetScreenRunByte(place, both);
}

void ShowTarget() {
  const PixelBuffer target = TargetBuffer();
  for (int place = 0; place < PIXEL_BUFFER_SIZE; ++place) SetScreenByte(place, target[place]);
}

void ShowTileBlock(uint8_t x, uint8_t y) { ShowBlock(x, y, 2, 3); }

// At odd x the block starts one pixel further left, on the byte holding x: x 21 shows pixels 20 to
// 27.
void ShowSpriteBlock(uint8_t x, uint8_t y) { ShowBlock(x, y, 4, 8); }

void ShowMazeArea() {
  const PixelBuffer target = TargetBuffer();
  for (int row = 0; row <= MAZE_LAST_ROW; ++row) {
    for (int column = 0; column < MAZE_AREA_COLUMNS; ++column) {
      SetScreenByte(Place(row, column), target[Place(row, column)]);
    }
  }
}

void DrawGlyph(uint8_t x, uint8_t y, uint8_t character, uint8_t colour, const Font& font) {
  for (int row = 0; row < 8; ++row) {
    uint8_t bits = font.GlyphRow(character, row);
    // Moves the glyph one pixel right, 0xF0 becoming 0x78. Bit 0 drops out, so at odd x only seven
    // glyph columns can be drawn.
    if ((x & 1) != 0) bits = static_cast<uint8_t>(bits >> 1);
    for (int k = 0; k < 4; ++k) {
      const int place = Place(y + row, (x >> 1) + k);
      const uint8_t before = ScreenByte(place);
      const uint8_t after = PaintPair(before, bits, k, colour);
      if (after != before) SetScreenByte(place, after);
    }
  }
}

void DrawDigit(uint8_t x, uint8_t y, uint8_t digit, uint8_t colour, uint8_t background, const Font& font) {
  const auto character = static_cast<uint8_t>('0' + digit);
  for (int row = 0; row < 5; ++row) {
    const uint8_t bits = font.GlyphRow(character, row);
    for (int k = 0; k < 2; ++k) {
      // Starting from the background colour instead of the screen's byte wipes the previous digit
      // without a separate clearing. Only the glyph row's top four bits are used.
      SetScreenByte(Place(y + row, (x >> 1) + k), PaintPair(static_cast<uint8_t>(background * 17), bits, k, colour));
    }
  }
}
