#pragma once

#include <cstdint>

// Where the screen keeps the bytes of the picture: each edition's screen back-end has its own display memory
// layout and pixel packing. A picture byte is named by its place in a pixel buffer, row * 80 + byte column;
// places from 8000 on are past the picture and are neither read (they read as 0) nor written.

inline constexpr int SCREEN_PLACES = 8000;

// Which nibble of a picture byte holds the pixel of even x: 0 the low one, 4 the high one.
extern const int EVEN_PIXEL_SHIFT;
// The byte columns of the maze area that ShowMazeArea copies, from column 0, in rows 0 to 92.
extern const int MAZE_AREA_COLUMNS;

uint8_t ScreenByte(int place);
void SetScreenByte(int place, uint8_t value);
// A byte of a run that writes whole bytes (ClearScreen and the middle of a horizontal run), where the general
// edition also writes the half block of the byte's cell.
void SetScreenRunByte(int place, uint8_t value);
