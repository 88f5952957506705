#pragma once

#include <string>
#include <string_view>

// A picture of the compiled data for people to look at: the game screen with the title and in play, every sprite
// frame, and the font.

namespace datac {

struct GameData {
  std::string_view map;      // MAP.DAT
  std::string_view tiles;    // MAPTILES.DAT
  std::string_view sprites;  // SPRITES.DAT
  std::string_view font;     // FONTS.FNT
};

// A binary PPM image. Game pixels are drawn 5 wide and 6 high, which is near their shape on a 4:3 monitor.
std::string RenderPreview(const GameData& data);

}  // namespace datac
