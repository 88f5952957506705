#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/color_mode.h"

namespace host {

// What the terminal says it offers: COLORTERM names direct colour, TERM a 256-colour type; anything else gets
// the 16 colours every colour terminal has.
ColorMode DetectColorMode(std::string_view colorterm, std::string_view term);

// The closest colour of the 256-colour palette to 0xRRGGBB, from its colour cube (16-231) and grey ramp
// (232-255) only: the first 16 entries are the terminal's theme and could be any colour at all.
uint8_t Nearest256(uint32_t rgb);
// The closest of the 16 standard colours (ANSI order: black, red, green, yellow, blue, magenta, cyan, white,
// then the bright ones), taken as the VGA shows them.
uint8_t Nearest16(uint32_t rgb);

// A colour as this terminal gets it: 0xRRGGBB in truecolor, else the palette index.
uint32_t TerminalColor(ColorMode mode, uint32_t rgb);

// Appends the SGR parameters (no CSI, no final 'm') that select terminal colour `color` as the foreground or
// the background.
void AppendForeground(ColorMode mode, uint32_t color, std::string& out);
void AppendBackground(ColorMode mode, uint32_t color, std::string& out);

}  // namespace host
