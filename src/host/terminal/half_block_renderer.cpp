#include "host/terminal/half_block_renderer.h"

#include <algorithm>
#include <optional>

namespace host {
namespace {

constexpr std::string_view kUpperHalfBlock = "\u2580";
constexpr uint32_t kNoteInk = 0x000000;
constexpr uint32_t kNotePaper = 0xAAAAAA;

void MoveTo(int row, int column, std::string& out) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

}  // namespace

void HalfBlockRenderer::Frame(const pc::PictureGrid& grid, int row, int column, std::string& out) {
  std::array<uint32_t, 16> palette{};
  for (size_t colour = 0; colour < palette.size(); ++colour)
    palette[colour] = TerminalColor(mode_, grid.palette[colour]);

  const size_t start = out.size();
  // What the terminal is set to as the cells go out; unknown at the start of a frame.
  std::optional<uint32_t> foreground;
  std::optional<uint32_t> background;
  int cursorRow = -1;
  int cursorColumn = -1;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const size_t top = size_t(2 * y) * kColumns + size_t(x);
      const Cell cell{palette[grid.colours[top] & 0x0F], palette[grid.colours[top + kColumns] & 0x0F]};
      Cell& shown = shown_[size_t(y) * kColumns + size_t(x)];
      if (known_ && shown == cell) continue;
      shown = cell;
      if (cursorRow != y || cursorColumn != x) MoveTo(row + y, column + x, out);

      const bool blank = cell.top == cell.bottom;
      std::string parameters;
      if (!blank && foreground != cell.top) {
        AppendForeground(mode_, cell.top, parameters);
        foreground = cell.top;
      }
      if (background != cell.bottom) {
        if (!parameters.empty()) parameters += ';';
        AppendBackground(mode_, cell.bottom, parameters);
        background = cell.bottom;
      }
      if (!parameters.empty()) out += "\x1b[" + parameters + 'm';
      out += blank ? std::string_view(" ") : kUpperHalfBlock;
      // The cursor moves on by one, except at the picture's right edge, where the terminal may be waiting
      // to wrap.
      cursorRow = y;
      cursorColumn = x + 1 < kColumns ? x + 1 : -1;
    }
  }
  known_ = true;
  if (out.size() != start) out += "\x1b[0m";
}

void HalfBlockRenderer::Note(std::string_view note, int noteRow, int row, int column, std::string& out) {
  if (noteRow < 0 || noteRow >= kRows) return;
  const int length = std::min(int(note.size()), kColumns);
  const int first = (kColumns - length) / 2;
  MoveTo(row + noteRow, column + first, out);
  std::string parameters;
  AppendForeground(mode_, TerminalColor(mode_, kNoteInk), parameters);
  parameters += ';';
  AppendBackground(mode_, TerminalColor(mode_, kNotePaper), parameters);
  out += "\x1b[" + parameters + 'm';
  out += note.substr(0, size_t(length));
  out += "\x1b[0m";
  // No colour of a terminal is this, so the next frame draws these cells again.
  constexpr Cell kOverdrawn{0xFFFFFFFF, 0xFFFFFFFE};
  const auto cells = shown_.begin() + ptrdiff_t(noteRow) * kColumns + first;
  std::fill(cells, cells + length, kOverdrawn);
}

}  // namespace host
