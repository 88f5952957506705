/*
 * Brings the actors, and at a level start the maze and status too, to their opening state; a
 * restart after a death uses ResetActors alone and leaves the maze as it is.
 */
#include "game/level_start.h"

#include "game/bonus_item.h"
#include "game/ghosts.h"
#include "game/maze.h"
#include "game/player.h"
#include "game/status_display.h"
#include "video/screen.h"
#include "video/screen_parts.h"
#include "video/sprites.h"

void DrawPlayfield() {
  ResetActors();
  BuildMazeGrid();
  DrawMaze();
  DrawStatus();
  UpdateSprites();
}

void ResetActors() {
  for (Ghost& ghost : ghosts) GhostReset(ghost);
  PlayerReset();
  BonusHide();
}

void EraseReadyText() {
  for (const uint8_t x : {32, 38, 44, 50}) ShowSpriteBlock(x, 50);
}
