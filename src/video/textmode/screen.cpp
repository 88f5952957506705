// The screen of the general edition: the 80-column colour text mode with 100 rows, every cell a left half
// block whose attribute byte holds two pixels, so the attribute bytes have the pixel buffers' packing.

#include "video/screen.h"

#include "pc/machine.h"

namespace {

constexpr uint8_t HALF_BLOCK = 0xDD;
constexpr int SCREEN_ROW = 160;
constexpr int SCREEN_SIZE = 16000;

// The attribute byte of byte column `column` of picture row `row`; out-of-picture places have none.
uint8_t* Attribute(int row, int column) {
  const int at = row * SCREEN_ROW + column * 2 + 1;
  return at < SCREEN_SIZE ? &pc::VideoMemory()[at] : nullptr;
}

void SetNibble(uint8_t x, uint8_t y, uint8_t colour) {
  if (uint8_t* attribute = Attribute(y, x >> 1)) {
    *attribute = (x & 1) == 0 ? static_cast<uint8_t>((*attribute & 0xF0) | (colour & 0x0F))
                              : static_cast<uint8_t>((*attribute & 0x0F) | colour << 4);
  }
}

void PutCell(int row, int column, uint8_t attribute) {
  const int at = row * SCREEN_ROW + column * 2;
  if (at + 1 >= SCREEN_SIZE) return;
  pc::VideoMemory()[at] = HALF_BLOCK;
  pc::VideoMemory()[at + 1] = attribute;
}

void HorizontalRun(uint8_t x, uint8_t y, uint8_t width, uint8_t colour) {
  int column = x >> 1;
  if ((x & 1) != 0) {
    SetNibble(x, y, colour);
    ++column;
    width = static_cast<uint8_t>(width - 1);
  }
  for (int cells = width / 2; cells > 0; --cells) PutCell(y, column++, static_cast<uint8_t>(colour * 17));
  if ((width & 1) != 0) SetNibble(static_cast<uint8_t>(column * 2), y, colour);
}

void VerticalRun(uint8_t x, uint8_t y, uint8_t height, uint8_t colour) {
  for (int row = 0; row < height; ++row) SetNibble(x, static_cast<uint8_t>(y + row), colour);
}

void PutForm(uint8_t x, uint8_t y, const ImageForm& form) {
  for (int row = 0; row < form.rows; ++row) {
    for (int column = 0; column < form.columns; ++column) {
      if (uint8_t* attribute = Attribute(y + row, (x >> 1) + column)) {
        *attribute = static_cast<uint8_t>((*attribute & form.Mask(row, column)) | form.Colour(row, column));
      }
    }
  }
}

void ShowBlock(uint8_t x, uint8_t y, int columns, int rows) {
  const PixelBuffer target = TargetBuffer();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int at = (y + row) * BUFFER_ROW + (x >> 1) + column;
      uint8_t* attribute = Attribute(y + row, (x >> 1) + column);
      if (attribute != nullptr && at < PIXEL_BUFFER_SIZE) *attribute = target[at];
    }
  }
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
  const auto attribute = static_cast<uint8_t>((colour << 4) | (colour & 15));
  for (int cell = 0; cell < PIXEL_BUFFER_SIZE; ++cell) PutCell(cell / BUFFER_ROW, cell % BUFFER_ROW, attribute);
}

void ShowTarget() {
  const PixelBuffer target = TargetBuffer();
  for (int cell = 0; cell < PIXEL_BUFFER_SIZE; ++cell) pc::VideoMemory()[cell * 2 + 1] = target[cell];
}

void ShowTileBlock(uint8_t x, uint8_t y) { ShowBlock(x, y, 2, 3); }

void ShowSpriteBlock(uint8_t x, uint8_t y) { ShowBlock(x, y, 4, 8); }

void ShowMazeArea() {
  const PixelBuffer target = TargetBuffer();
  for (int row = 0; row <= 92; ++row) {
    for (int column = 0; column <= 42; ++column) *Attribute(row, column) = target[row * BUFFER_ROW + column];
  }
}

void DrawGlyph(uint8_t x, uint8_t y, uint8_t character, uint8_t colour, const Font& font) {
  for (int row = 0; row < 8; ++row) {
    uint8_t bits = font.GlyphRow(character, row);
    if ((x & 1) != 0) bits = static_cast<uint8_t>(bits >> 1);
    for (int k = 0; k < 4; ++k) {
      uint8_t* attribute = Attribute(y + row, (x >> 1) + k);
      if (attribute == nullptr) continue;
      if ((bits & (0x80 >> (2 * k))) != 0) *attribute = static_cast<uint8_t>((*attribute & 0xF0) | colour);
      if ((bits & (0x40 >> (2 * k))) != 0) *attribute = static_cast<uint8_t>((*attribute & 0x0F) | colour << 4);
    }
  }
}

void DrawDigit(uint8_t x, uint8_t y, uint8_t digit, uint8_t colour, uint8_t background, const Font& font) {
  const auto character = static_cast<uint8_t>('0' + digit);
  for (int row = 0; row < 5; ++row) {
    const uint8_t bits = font.GlyphRow(character, row);
    for (int k = 0; k < 2; ++k) {
      auto cell = static_cast<uint8_t>(background * 17);
      if ((bits & (0x80 >> (2 * k))) != 0) cell = static_cast<uint8_t>((cell & 0xF0) | colour);
      if ((bits & (0x40 >> (2 * k))) != 0) cell = static_cast<uint8_t>((cell & 0x0F) | colour << 4);
      if (uint8_t* attribute = Attribute(y + row, (x >> 1) + k)) *attribute = cell;
    }
  }
}
