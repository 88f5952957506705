#pragma once

#include <cstdint>
#include <string_view>

#include "video/data_files.h"

// Texts and numbers, drawn straight on the screen. In a text a backslash and a hexadecimal digit select the
// colour of what follows, two backslashes draw one; only the first 40 characters of a text count.

inline constexpr size_t TEXT_MAX = 40;

// A text of a screen's layout, with the place it is drawn at (its left end, or its middle when centred).
struct PlacedText {
  uint8_t x;
  uint8_t y;
  std::string_view text;
};

uint16_t TextWidth(std::string_view text, const Font& font);
void DrawText(uint8_t x, uint8_t y, std::string_view text, uint8_t colour, const Font& font);
void DrawTextCentred(uint8_t x, uint8_t y, std::string_view text, uint8_t colour, const Font& font);
// 4 pixels a digit, the lowest 8 decimal digits: without leading zeros (0 draws nothing), or always 8.
void DrawNumber(uint8_t x, uint8_t y, int32_t value, uint8_t colour, const Font& font);
void DrawNumberPadded(uint8_t x, uint8_t y, int32_t value, uint8_t colour, const Font& font);
