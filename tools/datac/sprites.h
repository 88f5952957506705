#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "datac/source.h"

// SPRITES.DAT: the 5 by 5 pixel pictures of everything that moves, and of the title logo, one 60-byte record per
// frame number.

namespace datac {

inline constexpr int SPRITE_PIXELS = 5;
inline constexpr size_t SPRITE_RECORD = 60;
inline constexpr int FRAME_COUNT = 108;  // 0 to 107
inline constexpr int BLANK_FRAME = 95;   // the bonus item while it is hidden

struct SpritesResult {
  std::string file;  // SPRITES.DAT
  std::vector<Problem> problems;
};

// The source is a list of sheets: a line "frames FIRST-LAST" (or "frames N") and five rows that hold the frames'
// pictures side by side, left to right, separated by blanks (see images.h for the colours). Every frame that the
// game draws must have a picture; the blank frame and the numbers that the game never draws are transparent.
SpritesResult CompileSprites(std::string_view source);

}  // namespace datac
