#pragma once

#include <cstdint>
#include <span>

#include "video/data_files.h"

// The moving images, redrawn once a frame through the two buffers, and the refresh spots that carry changes of
// the background (the blinking energizers) to the screen.

struct Sprite {
  int16_t x;  // where the image is drawn; game code moves the sprite by writing these
  int16_t y;
  uint16_t frame;  // the image; its low 8 bits pick the record
  int16_t minX;    // the top-left corner of the block shown in this frame
  int16_t minY;
  int16_t oldX;  // where the sprite was drawn in the last update
  int16_t oldY;
  uint16_t size;  // 3: a tile-sized image, 5: a sprite-sized image
  const DataFile* sheet;
  std::span<uint8_t> record;  // the sprite's place on the program's heap
};

// A new sprite at the end of the list; nothing is drawn yet.
Sprite& AddSprite(uint8_t x, uint8_t y, uint16_t frame, uint16_t size, const DataFile& sheet);
void UpdateSprites();
void HideSprites();
void FreeSprites();

// The list starts empty at video start-up and is disposed of with its spots at the end.
void CreateRefreshSpots();
void AddRefreshSpot(uint8_t x, uint8_t y);
void DisposeRefreshSpots();
