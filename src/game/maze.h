#pragma once

#include <array>
#include <cstdint>

#include "video/maze_data.h"
#include "video/sprites.h"

// The maze as the game logic sees it: 31 rows of 28 cells, row after row. A cell is a wall (0) or open: a dot
// (32), an energizer (33) or empty (40). The maze's picture comes from the same MAP.DAT.

inline constexpr uint8_t WALL = 0;
inline constexpr uint8_t DOT = 32;
inline constexpr uint8_t ENERGIZER = 33;
inline constexpr uint8_t EMPTY = 40;

extern std::array<uint8_t, MAZE_COLUMNS * MAZE_ROWS> MazeGrid;

// The cell at a byte index of the grid; outside the grid there is only wall.
uint8_t MazeCell(int index);

// Where an actor is: its cell and how far it is from the cell's centre.
struct CellPlace {
  int column;
  int row;
  int xOffset;
  int yOffset;
  int Index() const { return row * MAZE_COLUMNS + column; }
};
CellPlace PlaceOf(const Sprite& sprite);

// Which of the four cells around a place are open. The lookups go by byte index, so the cell left of column 0
// is the last of the row above.
struct Neighbours {
  bool up;
  bool right;
  bool down;
  bool left;
  bool Open(uint16_t direction) const {
    return direction == 0 ? up : direction == 1 ? right : direction == 2 ? down : left;
  }
};
Neighbours NeighboursOf(const CellPlace& place);

struct EnergizerSpot {
  int16_t x;  // the top-left pixel of the energizer's tile
  int16_t y;
  int16_t column;
  int16_t row;
};

inline constexpr std::array<EnergizerSpot, 4> ENERGIZER_SPOTS{{
    {4, 9, 1, 3},
    {79, 9, 26, 3},
    {79, 69, 26, 23},
    {4, 69, 1, 23},
}};

// The fixed places of the maze, as actor positions.
inline constexpr int16_t TUNNEL_Y = 41;
inline constexpr int16_t TUNNEL_LEFT_X = 0;
inline constexpr int16_t TUNNEL_RIGHT_X = 81;

// One move of an actor at `place` going `direction`: a pixel on towards the centre it is between, or from a
// centre `speed` pixels into the next cell when `open` says it may enter it. False when it stays put.
bool MoveActor(Sprite& sprite, uint16_t direction, const CellPlace& place, bool open, int16_t speed);

// Fills the grid from MAP.DAT: every level starts with all its dots.
void BuildMazeGrid();
// An actor that leaves by one end of the tunnel comes in at the other; true when it did. The wrap is the
// actor's move for the step, whatever way it turns in it.
bool TunnelWrap(Sprite& sprite, uint16_t direction);
void BlinkEnergizers();
