/*
 * Keeps the moving images and the refresh spots, and carries them through the composite buffer to
 * the screen. Each update draws the sprites, shows the blocks they touched, and then restores the
 * composite from the background, ready for the next update. Between updates callers move a sprite
 * by writing its position. The spot list is created before it is disposed of.
 */
#include "video/sprites.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "pc/program_load.h"
#include "pc/runtime.h"
#include "video/picture.h"
#include "video/screen.h"

namespace {

// The sizes of the records on the heap: a sprite's fields with its procedures and links, a spot with its link,
// the spot list's two ends.
constexpr uint16_t SPRITE_RECORD_SIZE = 36;
constexpr uint16_t SPOT_RECORD_SIZE = 6;
constexpr uint16_t SPOT_LIST_RECORD_SIZE = 8;

struct RefreshSpot {
  uint8_t x;
  uint8_t y;
  std::span<uint8_t> record;
};

std::deque<Sprite> spriteList;  // in drawing order; a deque keeps the sprites in place as it grows
std::vector<RefreshSpot> refreshSpots;
std::span<uint8_t> refreshSpotsRecord;
const pc::ProgramVariables variables{spriteList, refreshSpots, refreshSpotsRecord};

void DrawImage(const Sprite& sprite) {
  const auto x = static_cast<uint8_t>(sprite.x);
  const auto y = static_cast<uint8_t>(sprite.y);
  const auto frame = static_cast<uint8_t>(sprite.frame);
  if (sprite.size == 3) {
    DrawTile(x, y, sprite.sheet->data, frame);
  } else {
    DrawSpriteImage(x, y, sprite.sheet->data, frame);
  }
}

void ShowImageBlock(const Sprite& sprite, int16_t x, int16_t y) {
  if (sprite.size == 3) {
    ShowTileBlock(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
  } else {
    ShowSpriteBlock(static_cast<uint8_t>(x), static_cast<uint8_t>(y));
  }
}

}  // namespace

// Old and current positions start equal, so the first update shows the block right where the
// sprite stands. The sheet is kept by address and must outlive the sprite. The returned reference
// holds until FreeSprites.
Sprite& AddSprite(uint8_t x, uint8_t y, uint16_t frame, uint16_t size, const DataFile& sheet) {
  const std::span<uint8_t> record = pc::GetMem(SPRITE_RECORD_SIZE);
  return spriteList.emplace_back(Sprite{x, y, frame, 0, 0, x, y, size, &sheet, record});
}

void UpdateSprites() {
  DrawToComposite();
  // All images are drawn before any block is shown, so overlapping sprites reach the screen
  // complete.
  for (const Sprite& sprite : spriteList) DrawImage(sprite);
  for (Sprite& sprite : spriteList) {
    // The block starts at the smaller of the old and new positions: moving from 40 to 41 shows it
    // from 40, which covers the new image and erases the old one. This must come before oldX is
    // overwritten.
    sprite.minX = std::min(sprite.x, sprite.oldX);
    sprite.oldX = sprite.x;
    sprite.minY = std::min(sprite.y, sprite.oldY);
    sprite.oldY = sprite.y;
    ShowImageBlock(sprite, sprite.minX, sprite.minY);
  }
  for (const RefreshSpot& spot : refreshSpots) ShowTileBlock(spot.x, spot.y);
  for (const Sprite& sprite : spriteList) RestoreBlock(static_cast<uint8_t>(sprite.x), static_cast<uint8_t>(sprite.y));
  // Spots were shown before this copy, so a change in the background enters the composite here and
  // reaches the screen in the next update.
  for (const RefreshSpot& spot : refreshSpots) RestoreBlock(spot.x, spot.y);
}

// Works from the old position, where the image still shows, as x and y may have moved since. The
// composite is restored for the whole list first, so no shown block still holds a neighbour's
// image. The sprites stay in the list.
void HideSprites() {
  DrawToComposite();
  for (const Sprite& sprite : spriteList) {
    RestoreBlock(static_cast<uint8_t>(sprite.oldX), static_cast<uint8_t>(sprite.oldY));
  }
  for (const Sprite& sprite : spriteList) ShowImageBlock(sprite, sprite.oldX, sprite.oldY);
}

void FreeSprites() {
  while (!spriteList.empty()) {
    pc::FreeMem(spriteList.back().record);
    spriteList.pop_back();
  }
}

void CreateRefreshSpots() { refreshSpotsRecord = pc::GetMem(SPOT_LIST_RECORD_SIZE); }

void AddRefreshSpot(uint8_t x, uint8_t y) { refreshSpots.push_back({x, y, pc::GetMem(SPOT_RECORD_SIZE)}); }

void DisposeRefreshSpots() {
  for (RefreshSpot& spot : refreshSpots) pc::FreeMem(spot.record);
  refreshSpots.clear();
  pc::FreeMem(refreshSpotsRecord);
  refreshSpotsRecord = {};
}
