#include "host/terminal/half_block_renderer.h"

#include <gtest/gtest.h>

#include "support/terminal_screen.h"

namespace host {
namespace {

constexpr std::string_view kHalfBlock = "\u2580";
constexpr int kColumns = HalfBlockRenderer::kColumns;
constexpr int kRows = HalfBlockRenderer::kRows;

// Colour 0 everywhere, but a few dots that show the kinds of cell: a half block (top and bottom differ), a blank
// (both the same, not black) and the picture's corners.
pc::PictureGrid Pattern() {
  pc::PictureGrid grid;
  for (int colour = 0; colour < 16; ++colour) grid.palette[size_t(colour)] = uint32_t(colour * 0x101010);
  const auto dot = [&](int x, int y, uint8_t colour) {
    grid.colours[size_t(y * pc::PictureGrid::kWidth + x)] = colour;
  };
  dot(10, 20, 4);  // cell (10, 10): red-ish top on black
  dot(11, 20, 7);  // cell (11, 10): both dots 7
  dot(11, 21, 7);
  dot(159, 99, 15);  // the bottom right corner's lower half
  dot(0, 0, 1);
  return grid;
}

std::string Colour(ColorMode mode, uint32_t rgb, bool background) {
  std::string parameters;
  (background ? AppendBackground : AppendForeground)(mode, TerminalColor(mode, rgb), parameters);
  return parameters;
}

// What a cell of `grid` must look like on the screen.
test::TerminalScreen::Cell Expected(const pc::PictureGrid& grid, ColorMode mode, int column, int row) {
  const uint32_t top = grid.palette[grid.colours[size_t(2 * row * kColumns + column)]];
  const uint32_t bottom = grid.palette[grid.colours[size_t((2 * row + 1) * kColumns + column)]];
  if (TerminalColor(mode, top) == TerminalColor(mode, bottom)) return {" ", "", Colour(mode, bottom, true)};
  return {std::string(kHalfBlock), Colour(mode, top, false), Colour(mode, bottom, true)};
}

void ExpectShows(const test::TerminalScreen& screen, const pc::PictureGrid& grid, ColorMode mode, int top, int left) {
  int wrong = 0;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      test::TerminalScreen::Cell cell = screen.At(top + row, left + column);
      test::TerminalScreen::Cell expected = Expected(grid, mode, column, row);
      // A blank shows no foreground: whatever colour it was written with does not matter.
      if (expected.glyph == " ") cell.foreground = "";
      if (cell != expected && ++wrong <= 5) {
        ADD_FAILURE() << "cell " << column << "," << row << ": '" << cell.glyph << "' " << cell.foreground << " on "
                      << cell.background << ", expected '" << expected.glyph << "' " << expected.foreground << " on "
                      << expected.background;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_FALSE(screen.scrolled);
}

TEST(HalfBlockRenderer, TheFirstFrameDrawsEveryCellInEveryColourMode) {
  for (const ColorMode mode : {ColorMode::truecolor, ColorMode::palette256, ColorMode::palette16}) {
    SCOPED_TRACE(int(mode));
    const pc::PictureGrid grid = Pattern();
    HalfBlockRenderer renderer(mode);
    std::string out;
    renderer.Frame(grid, 0, 0, out);
    test::TerminalScreen screen(kColumns, kRows);
    screen.Feed(out);
    ExpectShows(screen, grid, mode, 0, 0);
    EXPECT_TRUE(out.ends_with("\x1b[0m")) << "the colours are left at their defaults";
  }
}

TEST(HalfBlockRenderer, ANewFrameRewritesOnlyTheCellsThatChanged) {
  pc::PictureGrid grid = Pattern();
  HalfBlockRenderer renderer(ColorMode::palette256);
  std::string first;
  renderer.Frame(grid, 2, 5, first);
  test::TerminalScreen screen(kColumns + 10, kRows + 4);
  screen.Feed(first);

  std::string same;
  renderer.Frame(grid, 2, 5, same);
  EXPECT_EQ(same, "") << "nothing changed, nothing is written";

  // One dot in the middle and one at the right edge (where the terminal may wait to wrap), then the next cell
  // on the following row: each is reached by its own cursor move.
  grid.colours[size_t(41 * kColumns + 80)] = 9;
  grid.colours[size_t(40 * kColumns + 159)] = 12;
  grid.colours[size_t(42 * kColumns + 0)] = 3;
  std::string changes;
  renderer.Frame(grid, 2, 5, changes);
  EXPECT_EQ(std::count(changes.begin(), changes.end(), 'H'), 3) << changes;
  EXPECT_LT(changes.size(), 120u) << changes;
  screen.Feed(changes);
  ExpectShows(screen, grid, ColorMode::palette256, 2, 5);
}

TEST(HalfBlockRenderer, AdjacentChangedCellsGoOutWithoutCursorMovesOrRepeatedColours) {
  pc::PictureGrid grid;
  grid.palette[1] = 0xFF0000;
  HalfBlockRenderer renderer(ColorMode::truecolor);
  std::string out;
  renderer.Frame(grid, 0, 0, out);
  for (int x = 20; x < 30; ++x) grid.colours[size_t(10 * kColumns + x)] = 1;
  out.clear();
  renderer.Frame(grid, 0, 0, out);
  std::string blocks;
  for (int i = 0; i < 10; ++i) blocks += kHalfBlock;
  EXPECT_EQ(out, "\x1b[6;21H\x1b[38;2;255;0;0;48;2;0;0;0m" + blocks + "\x1b[0m");
}

TEST(HalfBlockRenderer, AfterForgettingTheScreenEveryCellIsDrawnAgain) {
  const pc::PictureGrid grid = Pattern();
  HalfBlockRenderer renderer(ColorMode::palette16);
  std::string out;
  renderer.Frame(grid, 0, 0, out);
  renderer.Forget();
  std::string again;
  renderer.Frame(grid, 0, 0, again);
  test::TerminalScreen screen(kColumns, kRows);
  screen.Feed(again);
  ExpectShows(screen, grid, ColorMode::palette16, 0, 0);
}

}  // namespace
}  // namespace host
