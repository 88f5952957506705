/*
 * Draws the maze through the pixel buffers, so that later block copies can restore it, but the
 * panel frame and the sound label straight on the screen.
 */
#include "video/screen_parts.h"

#include "state/game_state.h"
#include "video/data_files.h"
#include "video/maze_data.h"
#include "video/picture.h"
#include "video/screen.h"
#include "video/text.h"

void DrawMaze() {
  FillSource(0);
  DrawToBackground();
  uint8_t x = 1;
  uint8_t y = 0;
  WalkMazeRuns(mapFile.data, [&x, &y](int count, uint8_t tile) {
    for (; count > 0; --count) {
      DrawTile(x, y, tilesFile.data, tile);
      x = static_cast<uint8_t>(x + 3);
      // A row is 28 tiles: x runs from 1 to 82 in steps of 3.
      if (x >= 85) {
        x = 1;
        y = static_cast<uint8_t>(y + 3);
        if (y > 93) y = 0;
      }
    }
    return true;
  });
  // Must precede the copy, which then reads the finished background and fills the composite.
  DrawToComposite();
  CopySourceToTarget();
  ShowTarget();
}

void DrawPanelFrame() {
  FrameBox(16, 14, 69, 72, 9);
  FillBox(17, 15, 68, 71, 1);
  PutPixel(16, 14, 0);
  PutPixel(16, 72, 0);
  PutPixel(69, 14, 0);
  PutPixel(69, 72, 0);
}

void DrawSoundLabel() {
  // Glyphs draw only their set bits, so the old ON or OFF must be cleared first.
  FillBox(107, 94, 142, 98, 0);
  DrawText(107, 94, "S\\FO\\7UND", 7, gameFont);
  if (gameState.soundOn) {
    DrawText(129, 94, "ON", 10, gameFont);
  } else {
    DrawText(129, 94, "OFF", 4, gameFont);
  }
}
