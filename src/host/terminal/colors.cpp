/*
 * Turns 0xRRGGBB colours into what a terminal can show and writes the SGR parameters that select
 * them. DetectColorMode picks the mode, TerminalColor reduces a colour to it, and the Append
 * functions take that reduced value, not the original RGB. The same mode must therefore go to both
 * steps.
 */
#include "host/terminal/colors.h"

#include <array>
#include <limits>

namespace host {
namespace {

constexpr std::array<uint8_t, 6> kCubeLevels{0, 95, 135, 175, 215, 255};

constexpr std::array<uint32_t, 16> kStandard16{
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

constexpr int Red(uint32_t rgb) { return int(rgb >> 16 & 0xFF); }
constexpr int Green(uint32_t rgb) { return int(rgb >> 8 & 0xFF); }
constexpr int Blue(uint32_t rgb) { return int(rgb & 0xFF); }

// The squared distance orders colours as the true one would, without a root; at most it is 3 * 255
// * 255 = 195075, which fits an int.
constexpr int Distance(uint32_t a, uint32_t b) {
  const int r = Red(a) - Red(b);
  const int g = Green(a) - Green(b);
  const int u = Blue(a) - Blue(b);
  return r * r + g * g + u * u;
}

// Takes indexes from 16 up. 196 is 180 in the cube, so levels 5, 0, 0 and 0xFF0000; 232 is the
// grey 0x080808.
constexpr uint32_t Palette256(int index) {
  if (index >= 232) {
    const auto grey = uint32_t(8 + 10 * (index - 232));
    return grey << 16 | grey << 8 | grey;
  }
  const int cube = index - 16;
  return uint32_t(kCubeLevels[size_t(cube / 36)]) << 16 | uint32_t(kCubeLevels[size_t(cube / 6 % 6)]) << 8 |
         kCubeLevels[size_t(cube % 6)];
}

void AppendNumber(uint32_t value, std::string& out) { out += std::to_string(value); }

void Append(ColorMode mode, uint32_t color, bool background, std::string& out) {
  switch (mode) {
    case ColorMode::truecolor:
      out += background ? "48;2;" : "38;2;";
      AppendNumber(uint32_t(Red(color)), out);
      out += ';';
      AppendNumber(uint32_t(Green(color)), out);
      out += ';';
      AppendNumber(uint32_t(Blue(color)), out);
      return;
    case ColorMode::palette256:
      out += background ? "48;5;" : "38;5;";
      AppendNumber(color, out);
      return;
    // Colour 12 as a background gives 90 + 12 - 8 + 10 = 104.
    case ColorMode::palette16:
      // 30-37 and 40-47 are the dark eight, 90-97 and 100-107 the bright ones.
      AppendNumber((color < 8 ? 30 + color : 90 + color - 8) + (background ? 10 : 0), out);
      return;
  }
}

}  // namespace

ColorMode DetectColorMode(std::string_view colorterm, std::string_view term) {
  if (colorterm == "truecolor" || colorterm == "24bit" || term.ends_with("-direct")) return ColorMode::truecolor;
  if (term.find("256color") != std::string_view::npos) return ColorMode::palette256;
  return ColorMode::palette16;
}

uint8_t Nearest256(uint32_t rgb) {
  int best = 16;
  int bestDistance = std::numeric_limits<int>::max();
  for (int index = 16; index < 256; ++index) {
    const int distance = Distance(rgb, Palette256(index));
    // On a tie the lower index stays. 0x808080 gets grey 244, an exact match, rather than the
    // cube's 0x878787.
    if (distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return uint8_t(best);
}

// 0x808080 becomes 7 (0xAAAAAA), 42 away in each channel, and not 8 (0x555555), which is 43 away.
uint8_t Nearest16(uint32_t rgb) {
  size_t best = 0;
  for (size_t index = 1; index < kStandard16.size(); ++index) {
    if (Distance(rgb, kStandard16[index]) < Distance(rgb, kStandard16[best])) best = index;
  }
  return uint8_t(best);
}

uint32_t TerminalColor(ColorMode mode, uint32_t rgb) {
  switch (mode) {
    case ColorMode::truecolor:
      // The mask keeps colours within 24 bits, so none can equal the 0xFFFFFFFF with which
      // HalfBlockRenderer marks overdrawn cells.
      return rgb & 0xFFFFFF;
    case ColorMode::palette256:
      return Nearest256(rgb);
    case ColorMode::palette16:
      return Nearest16(rgb);
  }
  return 0;
}

void AppendForeground(ColorMode mode, uint32_t color, std::string& out) { Append(mode, color, false, out); }
void AppendBackground(ColorMode mode, uint32_t color, std::string& out) { Append(mode, color, true, out); }

}  // namespace host
