/*
 * Reads rows of pixel art into a Picture and packs a finished Picture into the record of colour
 * and mask bytes. ReadArtRow must have filled the rows before PackImage runs, since pixels never
 * set count as transparent.
 */
#include "datac/images.h"

#include <algorithm>

namespace datac {
namespace {

// A pixel of the picture, or transparent outside it.
int8_t PixelOrClear(const Picture& picture, int x, int y) {
  return x < 0 || x >= picture.width ? TRANSPARENT : picture.At(x, y);
}

// Black and transparent both give colour 0; only the mask nibble tells them apart.
uint8_t ColourNibble(int8_t pixel) { return pixel == TRANSPARENT ? 0 : static_cast<uint8_t>(pixel); }
uint8_t MaskNibble(int8_t pixel) { return pixel == TRANSPARENT ? 0xF : 0; }

void AppendForm(const Picture& picture, int firstPixel, std::string& record) {
  // Width 5 gives 3 byte columns, or 6 pixels: -1 to 4 in the odd form, 0 to 5 in the even one.
  const int columns = picture.width / 2 + 1;
  for (int y = 0; y < picture.height; ++y) {
    for (int column = 0; column < columns; ++column) {
      const int8_t low = PixelOrClear(picture, firstPixel + 2 * column, y);
      const int8_t high = PixelOrClear(picture, firstPixel + 2 * column + 1, y);
      record.push_back(static_cast<char>(ColourNibble(low) | ColourNibble(high) << 4));
      record.push_back(static_cast<char>(MaskNibble(low) | MaskNibble(high) << 4));
    }
  }
}

}  // namespace

bool Picture::Blank() const {
  return std::ranges::all_of(pixels, [](int8_t pixel) { return pixel == TRANSPARENT; });
}

// The caller keeps `y` inside the picture. On a bad character the pixels to its left are already
// written.
std::optional<std::string> ReadArtRow(std::string_view art, int y, Picture& picture) {
  if (static_cast<int>(art.size()) != picture.width) {
    return "a row of " + std::to_string(art.size()) + " pixels where the picture is " + std::to_string(picture.width) +
           " wide";
  }
  for (int x = 0; x < picture.width; ++x) {
    const char c = art[static_cast<size_t>(x)];
    // The position in PALETTE is the colour number: 'R' is 12.
    const size_t colour = PALETTE.find(c);
    if (c != CLEAR && colour == std::string_view::npos) {
      return std::string("'") + c + "' is no colour (" + std::string(PALETTE) + " or " + CLEAR + ")";
    }
    picture.pixels[static_cast<size_t>(y * picture.width + x)] = c == CLEAR ? TRANSPARENT : static_cast<int8_t>(colour);
  }
  return std::nullopt;
}

std::string PackImage(const Picture& picture) {
  std::string record;
  AppendForm(picture, -1, record);  // at an odd x the first byte column starts one pixel to the left
  AppendForm(picture, 0, record);
  return record;
}

}  // namespace datac
