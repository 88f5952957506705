#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/terminal/colors.h"
#include "pc/display.h"

namespace host {

// Draws the 160 by 100 picture in 160 by 50 terminal cells, two dots to a cell: the upper half block in the
// top dot's colour on the bottom dot's, or a blank on the background colour where the two are the same.
// It remembers what the terminal shows, so a frame only rewrites the cells that changed.
class HalfBlockRenderer {
 public:
  static constexpr int kColumns = pc::PictureGrid::kWidth;
  static constexpr int kRows = pc::PictureGrid::kHeight / 2;

  explicit HalfBlockRenderer(ColorMode mode) : mode_(mode) {}

  // The terminal shows something else now (it was cleared, resized, or was away): the next frame draws every
  // cell.
  void Forget() { known_ = false; }

  // Appends to `out` what changes the terminal from the last frame to `grid`, with the picture's top left cell
  // at 0-based `row` and `column` of the screen; nothing when nothing changed. The terminal's colours are left
  // at their defaults afterwards.
  void Frame(const pc::PictureGrid& grid, int row, int column, std::string& out);

  // Appends to `out` the host's own `note` over the picture, in the middle of its row `noteRow` (of kRows), in
  // dark characters on light grey, cut at the picture's edges; the picture's top left cell is at `row` and
  // `column` as for Frame. The next frame draws the picture again where the note was.
  void Note(std::string_view note, int noteRow, int row, int column, std::string& out);

 private:
  struct Cell {
    uint32_t top = 0;  // terminal colours; a blank has top == bottom
    uint32_t bottom = 0;
    bool operator==(const Cell&) const = default;
  };

  ColorMode mode_;
  std::array<Cell, size_t{kColumns} * kRows> shown_{};
  bool known_ = false;
};

}  // namespace host
