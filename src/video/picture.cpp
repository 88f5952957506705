/*
 * Draws tiles and sprites into two off-screen buffers that hold two 4-bit pixels a byte. At any
 * time one buffer is the source and the other the target, and compositeIsTarget alone decides
 * which. Images are drawn onto the target, and RestoreBlock or CopySourceToTarget brings the
 * source's pixels back over them. The buffers must be allocated before any drawing and not used
 * after they are freed.
 */
#include "video/picture.h"

#include <algorithm>

#include "pc/program_load.h"
#include "pc/runtime.h"

namespace {

std::span<uint8_t> backgroundBlock;
std::span<uint8_t> compositeBlock;
bool compositeIsTarget = true;
const pc::ProgramVariables variables{backgroundBlock, compositeBlock, compositeIsTarget};

// The view has the fixed size whatever the block holds, so an empty block must never be drawn on.
PixelBuffer AsBuffer(std::span<uint8_t> block) { return PixelBuffer(block.data(), PIXEL_BUFFER_SIZE); }

uint8_t ReadByte(std::span<const uint8_t> bytes, size_t index, uint8_t missing) {
  return index < bytes.size() ? bytes[index] : missing;
}

// new = (old AND mask) OR colour, for every pair of the form, onto buffer rows BUFFER_ROW apart.
void DrawForm(PixelBuffer buffer, uint8_t x, uint8_t y, const ImageForm& form) {
  // x counts pixels and the buffer bytes: x 6 and x 7 both start at byte 3 of the row, and the
  // form chosen for x makes up the odd pixel.
  const int origin = y * BUFFER_ROW + (x >> 1);
  for (int row = 0; row < form.rows; ++row) {
    for (int column = 0; column < form.columns; ++column) {
      const int at = origin + row * BUFFER_ROW + column;
      if (at >= PIXEL_BUFFER_SIZE) return;
      // A mask nibble of F keeps the old pixel and 0 replaces it: 35h with mask F0h and colour 07h
      // becomes 37h.
      buffer[at] = static_cast<uint8_t>((buffer[at] & form.Mask(row, column)) | form.Colour(row, column));
    }
  }
}

ImageForm FormOf(ImageArray images, size_t number, uint8_t x, int recordSize, int rows, int columns) {
  // The first half of a record is the form for odd x, the second half the form for even x.
  const size_t start = number * recordSize + ((x & 1) == 0 ? recordSize / 2 : 0);
  // An image past the end of the file gives an empty form, and one cut off by the end gives a
  // shorter one; ImageForm fills in what is missing.
  const std::span<const uint8_t> bytes = start < images.size() ? images.subspan(start) : std::span<const uint8_t>();
  return {bytes.first(std::min<size_t>(bytes.size(), recordSize / 2)), rows, columns};
}

}  // namespace

// Colour and mask bytes alternate, row after row: in a tile of 2 columns, row 1 column 1 has its
// colour at 6 and its mask at 7. Missing pairs read as colour 00h and mask FFh, which leave the
// buffer unchanged.
uint8_t ImageForm::Colour(int row, int column) const { return ReadByte(bytes, (row * columns + column) * 2, 0x00); }
uint8_t ImageForm::Mask(int row, int column) const { return ReadByte(bytes, (row * columns + column) * 2 + 1, 0xFF); }

ImageForm TileForm(ImageArray images, uint8_t tile, uint8_t x) { return FormOf(images, tile, x, TILE_IMAGE_SIZE, 3, 2); }

ImageForm SpriteForm(ImageArray images, uint8_t frame, uint8_t x) {
  return FormOf(images, frame, x, SPRITE_IMAGE_SIZE, 5, 3);
}

void AllocatePixelBuffers() {
  backgroundBlock = pc::GetMem(PIXEL_BUFFER_SIZE);
  compositeBlock = pc::GetMem(PIXEL_BUFFER_SIZE);
  // Every allocation starts with the composite as target, whatever was selected before.
  compositeIsTarget = true;
}

void FreePixelBuffers() {
  pc::FreeMem(compositeBlock);
  pc::FreeMem(backgroundBlock);
  compositeBlock = {};
  backgroundBlock = {};
}

PixelBuffer BackgroundBuffer() { return AsBuffer(backgroundBlock); }
PixelBuffer CompositeBuffer() { return AsBuffer(compositeBlock); }
PixelBuffer SourceBuffer() { return compositeIsTarget ? BackgroundBuffer() : CompositeBuffer(); }
PixelBuffer TargetBuffer() { return compositeIsTarget ? CompositeBuffer() : BackgroundBuffer(); }

void DrawToComposite() { compositeIsTarget = true; }
void DrawToBackground() { compositeIsTarget = false; }

void FillSource(uint8_t colour) {
  const PixelBuffer source = SourceBuffer();
  // Both pixels of a byte get the colour, 0Ch giving CCh; it must be below 16, or its high bits
  // spill into the upper pixel.
  std::fill(source.begin(), source.end(), static_cast<uint8_t>(colour << 4 | colour));
}

void CopySourceToTarget() { std::copy(SourceBuffer().begin(), SourceBuffer().end(), TargetBuffer().begin()); }

void DrawTile(uint8_t x, uint8_t y, ImageArray images, uint8_t tile) {
  DrawForm(TargetBuffer(), x, y, TileForm(images, tile, x));
}

void DrawSpriteImage(uint8_t x, uint8_t y, ImageArray images, uint8_t frame) {
  DrawForm(TargetBuffer(), x, y, SpriteForm(images, frame, x));
}

// Clears whole bytes in the source, so the target shows no change until the block is copied over.
void ClearTileBlock(uint8_t x, uint8_t y) {
  const PixelBuffer source = SourceBuffer();
  const int origin = y * BUFFER_ROW + (x >> 1);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column) {
      const int at = origin + row * BUFFER_ROW + column;
      if (at < PIXEL_BUFFER_SIZE) source[at] = 0;
    }
  }
}

// Copies 9 rows of 4 bytes, reaching only right and down from x, y. That covers a sprite form of 5
// rows by 3 bytes drawn at the same place, with room to spare.
void RestoreBlock(uint8_t x, uint8_t y) {
  const PixelBuffer source = SourceBuffer();
  const PixelBuffer target = TargetBuffer();
  const int origin = y * BUFFER_ROW + (x >> 1);
  for (int row = 0; row < 9; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int at = origin + row * BUFFER_ROW + column;
      if (at < PIXEL_BUFFER_SIZE) target[at] = source[at];
    }
  }
}

// Works on the composite whichever buffer is the target, so the background keeps the old colours.
void WhitenMazeWalls() {
  const PixelBuffer composite = CompositeBuffer();
  for (int at = 1; at <= 7520; ++at) {
    uint8_t b = composite[at];
    // Each pixel whose low two bits are 01 gets its low three bits set, so 1 and 5 become 7, and 9
    // and 13 become 15. The two nibbles are tested apart: 19h becomes 7Fh.
    if ((b & 0x03) == 0x01) b |= 0x07;
    if ((b & 0x30) == 0x10) b |= 0x70;
    composite[at] = b;
  }
}
