#pragma once

#include <cstdint>

#include "video/data_files.h"
#include "video/picture.h"

// What draws on the screen itself, in both editions alike, on the display memory of the edition's screen
// back-end (video_backend.h). Coordinates are pixels of the 160 by 100 picture; nothing is clipped.

void PutPixel(uint8_t x, uint8_t y, uint8_t colour);
void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);  // corners included
void FrameBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour);
void PutTile(uint8_t x, uint8_t y, ImageArray images, uint8_t tile);
void PutSpriteImage(uint8_t x, uint8_t y, ImageArray images, uint8_t frame);
void ClearScreen(uint8_t colour);
// The target buffer to the screen: whole, 4 by 3 pixels, 8 by 8 pixels, and the maze area.
void ShowTarget();
void ShowTileBlock(uint8_t x, uint8_t y);
void ShowSpriteBlock(uint8_t x, uint8_t y);
void ShowMazeArea();
// One glyph of `font`, its set bits only; one 4 by 5 digit cell, all of it.
void DrawGlyph(uint8_t x, uint8_t y, uint8_t character, uint8_t colour, const Font& font);
void DrawDigit(uint8_t x, uint8_t y, uint8_t digit, uint8_t colour, uint8_t background, const Font& font);
