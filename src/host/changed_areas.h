#pragma once

#include <vector>

#include "host/scaling.h"
#include "pc/display.h"

namespace host {

// A change is found in tiles of this many dots: a character cell of the game's picture on the VGA, so that the
// few places where it changes stay small, while its shapes (made of cells, side by side and in columns) come
// to only a handful of areas a frame to draw and to send.
inline constexpr int kChangeTileWidth = 8;
inline constexpr int kChangeTileHeight = 4;

// The areas of `after` that differ from `before` in `lines`: rows of changed tiles from the first of the lines
// down, a run of them side by side made one area, and areas of the same run in the rows below made one with it;
// cut at the raster's edges and at the lines. All of `after` when the two differ in size.
std::vector<Box> ChangedAreas(const pc::Raster& before, const pc::Raster& after, pc::Lines lines = pc::kEveryLine);

}  // namespace host
