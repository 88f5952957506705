/*
 * Holds the maze as a grid of cells and moves actors over it. PlaceOf turns a sprite's pixels into
 * a cell and offsets, NeighboursOf reads the cells around that place, and MoveActor steps the
 * sprite from both answers. The lookups go through MazeCell, so BuildMazeGrid has to fill the grid
 * first.
 */
#include "game/maze.h"

#include "pc/program_load.h"
#include "state/game_state.h"
#include "video/data_files.h"
#include "video/picture.h"
#include "video/screen.h"

std::array<uint8_t, MAZE_COLUMNS * MAZE_ROWS> MazeGrid{};

namespace {

const pc::ProgramVariables variables{MazeGrid};

constexpr uint16_t RIGHT = 1;
constexpr uint16_t LEFT = 3;

}  // namespace

uint8_t MazeCell(int index) {
  // NeighboursOf asks a row above and below its place, so at the maze's edge the index can be
  // negative or past the end.
  return index >= 0 && index < static_cast<int>(MazeGrid.size()) ? MazeGrid[static_cast<size_t>(index)] : WALL;
}

CellPlace PlaceOf(const Sprite& sprite) {
  // Centres lie at x = 3 * column and y = 3 * row - 1. The player's start (40, 68) gives column
  // 13, row 23 and offsets 1 and 0.
  return {(sprite.x + 1) / 3, (sprite.y + 1) / 3, sprite.x % 3, (sprite.y + 1) % 3};
}

Neighbours NeighboursOf(const CellPlace& place) {
  const int at = place.Index();
  return {MazeCell(at - MAZE_COLUMNS) != WALL, MazeCell(at + 1) != WALL, MazeCell(at + MAZE_COLUMNS) != WALL,
          MazeCell(at - 1) != WALL};
}

bool MoveActor(Sprite& sprite, uint16_t direction, const CellPlace& place, bool open, int16_t speed) {
  const bool vertical = direction == 0 || direction == 2;
  const int offset = vertical ? place.yOffset : place.xOffset;
  // Off a centre the step is one pixel, so no centre is jumped over: at speed 2 the offset goes 0,
  // 2, 0.
  const int16_t distance = offset != 0 ? 1 : open ? speed : 0;
  const int16_t step = direction == 0 || direction == 3 ? static_cast<int16_t>(-distance) : distance;
  if (vertical) {
    sprite.y = static_cast<int16_t>(sprite.y + step);
  } else {
    sprite.x = static_cast<int16_t>(sprite.x + step);
  }
  return distance != 0;
}

void BuildMazeGrid() {
  size_t cell = 0;
  WalkMazeRuns(mapFile.data, [&cell](int count, uint8_t code) {
    const uint8_t value = code == DOT || code == ENERGIZER || code == EMPTY ? code : WALL;
    // A longer stream than the grid holds stops at the grid's end.
    for (; count > 0 && cell < MazeGrid.size(); --count) MazeGrid[cell++] = value;
    return cell < MazeGrid.size();
  });
}

bool TunnelWrap(Sprite& sprite, uint16_t direction) {
  if (direction == LEFT && sprite.x == TUNNEL_LEFT_X && sprite.y == TUNNEL_Y) {
    FillBox(0, 41, 4, 45, 0);
    sprite.x = TUNNEL_RIGHT_X;
    sprite.oldX = TUNNEL_RIGHT_X;
    return true;
  }
  if (direction == RIGHT && sprite.x == TUNNEL_RIGHT_X && sprite.y == TUNNEL_Y) {
    FillBox(81, 41, 85, 45, 0);
    sprite.x = TUNNEL_LEFT_X;
    sprite.oldX = TUNNEL_LEFT_X;
    return true;
  }
  return false;
}

void BlinkEnergizers() {
  gameState.energizerPhase = (gameState.energizerPhase + 1) % 6;
  // Phase 0 clears and phase 3 draws, three calls apart; an eaten energizer is EMPTY in the grid
  // and stays away.
  if (gameState.energizerPhase == 0) {
    for (const EnergizerSpot& spot : ENERGIZER_SPOTS) {
      if (MazeCell(spot.row * MAZE_COLUMNS + spot.column) == ENERGIZER) {
        ClearTileBlock(static_cast<uint8_t>(spot.x), static_cast<uint8_t>(spot.y));
      }
    }
  } else if (gameState.energizerPhase == 3) {
    DrawToBackground();
    for (const EnergizerSpot& spot : ENERGIZER_SPOTS) {
      if (MazeCell(spot.row * MAZE_COLUMNS + spot.column) == ENERGIZER) {
        DrawTile(static_cast<uint8_t>(spot.x), static_cast<uint8_t>(spot.y), tilesFile.data, ENERGIZER);
      }
    }
    DrawToComposite();
  }
}
