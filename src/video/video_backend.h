#pragma once

#include <cstdint>

// What each edition's video back-end defines, once, for the video code that both editions share: the general
// edition's in video/textmode (the colour text mode with 100 rows of half blocks), the Tandy edition's in
// video/tandy (BIOS mode 8), and the data files' step in each edition's bindings.

struct DataFile;

// The video module's start: refuses, with the edition's own message, a display adapter it cannot draw on.
void InitVideo();
// Sets the display up for the game's picture, once after the start-up; LeaveGraphics (display_mode.h), which
// both editions share, leaves it again.
void EnterGraphics();

// Where the screen keeps the bytes of the picture: each edition has its own display memory layout and pixel
// packing. A picture byte is named by its place in a pixel buffer, row * 80 + byte column; places from 8000 on
// are past the picture and are neither read (they read as 0) nor written.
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

// What an edition does with a data file once LoadDataFile has read it: nothing (nullptr), or the Tandy
// edition's conversion of its pictures.
using DataFileStep = void (*)(DataFile& file);
extern const DataFileStep DATA_FILE_LOAD_STEP;
