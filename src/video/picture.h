#pragma once

#include <cstdint>
#include <span>

// The game's picture: 160 by 100 pixels in 16 colours, two pixels a byte (the left one in the nibble that the
// edition's screen shows on the left: the low one in the general edition, the high one in the Tandy edition),
// held in two off-screen pixel buffers. The background buffer has what stands still (the
// maze, dots, energizers); the composite buffer is the background with the sprites of this frame on it.

inline constexpr int PIXEL_BUFFER_SIZE = 8000;  // 100 rows of 80 bytes
inline constexpr int BUFFER_ROW = 80;
inline constexpr int TILE_IMAGE_SIZE = 24;
inline constexpr int SPRITE_IMAGE_SIZE = 60;

using PixelBuffer = std::span<uint8_t, PIXEL_BUFFER_SIZE>;
// An array of TileImage or SpriteImage records, as a data file holds them.
using ImageArray = std::span<const uint8_t>;

// The two buffers come from the heap at video start-up, background first, and go back at the end.
void AllocatePixelBuffers();
void FreePixelBuffers();
PixelBuffer BackgroundBuffer();
PixelBuffer CompositeBuffer();
PixelBuffer SourceBuffer();
PixelBuffer TargetBuffer();

// The normal setting: block copies read the background and the drawing goes into the composite.
void DrawToComposite();
// For drawing what stays (the maze) into the background; callers go back to DrawToComposite afterwards.
void DrawToBackground();

void FillSource(uint8_t colour);
void CopySourceToTarget();
void DrawTile(uint8_t x, uint8_t y, ImageArray images, uint8_t tile);
void DrawSpriteImage(uint8_t x, uint8_t y, ImageArray images, uint8_t frame);
void ClearTileBlock(uint8_t x, uint8_t y);  // 4 by 3 pixels of the source
void RestoreBlock(uint8_t x, uint8_t y);    // 8 by 9 pixels, source to target
// The level-end flash: walls of colours 1, 5, 9 and 13 in the composite turn grey and white.
void WhitenMazeWalls();

// One form of an image record, as (colour, mask) byte pairs: `columns` pairs a row for `rows` rows. Images are
// kept in two forms so that none is shifted while it is drawn; x picks the form. Bytes past the end of the
// array read as transparent.
struct ImageForm {
  std::span<const uint8_t> bytes;
  int rows;
  int columns;
  uint8_t Colour(int row, int column) const;
  uint8_t Mask(int row, int column) const;
};
ImageForm TileForm(ImageArray images, uint8_t tile, uint8_t x);
ImageForm SpriteForm(ImageArray images, uint8_t frame, uint8_t x);
