/*
 * Runs the pause after a cleared level, blocking for 90 + 7 * 30 + 60 = 360 frames, while the maze
 * area is shown from two draw targets by turns.
 */
#include "game/level_end.h"

#include "game/frames.h"
#include "video/picture.h"
#include "video/screen.h"
#include "video/sprites.h"

void PlayLevelEnd() {
  WaitFrames(90);
  HideSprites();
  FillBox(33, 38, 52, 49, 0);
  WhitenMazeWalls();
  DrawToComposite();
  for (int i = 0; i <= 6; ++i) {
    WaitFrames(30);
    if (i == 6) break;
    if (i % 2 == 0) {
      ShowMazeArea();
    } else {
      DrawToBackground();
      ShowMazeArea();
      DrawToComposite();
    }
  }
  WaitFrames(60);
}
