/*
 * Finds where two rasters differ, so that only those places need handling. Each row of tiles is
 * compared line by line, its changed tiles are joined into runs, and a run that continues an area
 * ending right above it makes that area taller.
 */
#include "host/changed_areas.h"

#include <algorithm>
#include <span>

namespace host {

std::vector<Box> ChangedAreas(const pc::Raster& before, const pc::Raster& after, pc::Lines lines) {
  const int width = after.width;
  const int height = std::min<int>(after.height, lines.end);
  if (before.width != after.width || before.height != after.height) {
    if (width == 0 || after.height == 0) return {};
    // With other sizes the same index is another dot in each raster, so nothing is compared and
    // the lines asked for do not count.
    return {Box{0, 0, width, after.height}};
  }
  // Rounded up for a narrower last tile: 20 dots make 3 tiles, the last 4 dots wide.
  const int tiles = (width + kChangeTileWidth - 1) / kChangeTileWidth;
  std::vector<bool> changed(static_cast<size_t>(tiles));
  std::vector<Box> areas;
  for (int top = lines.first; top < height; top += kChangeTileHeight) {
    const int bottom = std::min(top + kChangeTileHeight, height);
    std::fill(changed.begin(), changed.end(), false);
    for (int y = top; y < bottom; ++y) {
      const auto was = std::span(before.pixels).subspan(size_t(y) * size_t(width), size_t(width));
      const auto is = std::span(after.pixels).subspan(size_t(y) * size_t(width), size_t(width));
      // Most lines are as they were.
      if (std::equal(was.begin(), was.end(), is.begin())) continue;
      for (int tile = 0; tile < tiles; ++tile) {
        if (changed[size_t(tile)]) continue;
        // The tile's dots compared in one sweep: the call of a comparison would cost more than its few dots.
        const size_t left = size_t(tile) * kChangeTileWidth;
        const size_t right = std::min(left + kChangeTileWidth, size_t(width));
        uint32_t differ = 0;
        // The exclusive or leaves bits only where two dots differ, and one such bit marks the
        // tile.
        for (size_t dot = left; dot < right; ++dot) differ |= was[dot] ^ is[dot];
        changed[size_t(tile)] = differ != 0;
      }
    }
    for (int tile = 0; tile < tiles;) {
      if (!changed[size_t(tile)]) {
        ++tile;
        continue;
      }
      const int first = tile;
      while (tile < tiles && changed[size_t(tile)]) ++tile;
      const int left = first * kChangeTileWidth;
      const Box run{left, top, std::min(tile * kChangeTileWidth, width) - left, bottom - top};
      // Only a run of the same left edge and width joins; a wider or narrower one starts its own
      // area.
      const auto above = std::find_if(areas.begin(), areas.end(), [&run](const Box& area) {
        return area.x == run.x && area.width == run.width && area.y + area.height == run.y;
      });
      if (above != areas.end()) {
        above->height += run.height;
      } else {
        areas.push_back(run);
      }
    }
  }
  return areas;
}

}  // namespace host
