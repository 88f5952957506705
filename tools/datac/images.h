#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Pixel art for the maze tiles and the sprites, and the records the game draws them from.

namespace datac {

// One character per colour of the 16-colour palette: k b g c r m y w are black, blue, green, cyan, red, magenta,
// brown and light grey (0 to 7), and their capitals the bright forms (8 to 15: dark grey, light blue, ..., white).
inline constexpr std::string_view PALETTE = "kbgcrmywKBGCRMYW";
inline constexpr char CLEAR = '.';  // a pixel that lets what is behind show
inline constexpr int8_t TRANSPARENT = -1;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<int8_t> pixels;  // row after row: a colour 0 to 15, or TRANSPARENT

  Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), TRANSPARENT) {}
  int8_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  bool Blank() const;
};

// Puts one row of pixel art into row `y` of the picture; the problem in words when the row is not one.
std::optional<std::string> ReadArtRow(std::string_view art, int y, Picture& picture);

// The record the game draws a picture from: two forms, the one for an odd x first, then the one for an even x.
// Each form is the picture's rows, top first, of (colour, mask) byte pairs for two pixels each, the even pixel in
// the low nibble; the game draws a byte as (old AND mask) OR colour. A form has one byte column more than the
// picture needs, so that the odd form, which starts a pixel to the left, has room: every pixel outside the
// picture is transparent.
std::string PackImage(const Picture& picture);

}  // namespace datac
