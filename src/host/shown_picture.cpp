/*
 * Keeps a copy of the display's picture and the areas of it that a window has yet to redraw. Take
 * renders the changed lines into a second raster, has CollectChanges compare them with the shown
 * one, and only then brings the shown one up to date. Note paints over the shown raster alone, so
 * a later render of those lines differs from it and puts the picture back.
 */
#include "host/shown_picture.h"

#include <algorithm>
#include <utility>

#include "host/changed_areas.h"
#include "pc/video/rom_font.h"

namespace host {
namespace {

constexpr uint32_t kNoteInk = 0x000000;
constexpr uint32_t kNotePaper = 0xAAAAAA;

}  // namespace

void ShownPicture::Take() {
  const uint64_t changes = display_.PictureChanges();
  if (changes == shownChanges_) return;
  // Without a count from an earlier look there is nothing to ask the display about, so every line
  // counts as changed.
  const std::vector<pc::Lines> runs =
      shownChanges_ ? display_.ChangedLines(*shownChanges_) : std::vector<pc::Lines>{pc::kEveryLine};
  shownChanges_ = changes;
  for (const pc::Lines& lines : runs) {
    display_.Render(rendered_, lines);
    if (lines == pc::kEveryLine || rendered_.width != shown_.width || rendered_.height != shown_.height) {
      // The whole picture, as at the first look and after a change of its size.
      if (lines != pc::kEveryLine) display_.Render(rendered_);
      // The comparison comes before the swap, while shown_ still holds the old picture.
      CollectChanges(pc::kEveryLine);
      std::swap(shown_, rendered_);
      return;
    }
    CollectChanges(lines);
    const auto band = [&lines](pc::Raster& raster) {
      const size_t first = size_t(lines.first) * size_t(raster.width);
      // A run may end past the raster's last line, so its end is cut to the height.
      const size_t end = size_t(std::min(lines.end, raster.height)) * size_t(raster.width);
      return std::span<uint32_t>(raster.pixels).subspan(first, end - first);
    };
    const auto from = band(rendered_);
    std::copy(from.begin(), from.end(), band(shown_).begin());
  }
}

void ShownPicture::CollectChanges(pc::Lines lines) {
  const std::vector<Box> areas = ChangedAreas(shown_, rendered_, lines);
  changed_.insert(changed_.end(), areas.begin(), areas.end());
}

void ShownPicture::Forget() {
  shown_ = {};
  shownChanges_.reset();
  changed_.clear();
}

void ShownPicture::Note(std::string_view note, int row) {
  if (Empty()) return;
  const int rowLines = shown_.height / kNoteRows;
  // 400 lines give rows of 16 and the 16-line font, 350 give 14, and 200 give 8.
  const int fontHeight = rowLines >= 16 ? 16 : rowLines >= 14 ? 14 : 8;
  const int width = std::min(int(note.size()) * 8, int(shown_.width));
  // In the middle of its row, where the font is less tall than the row.
  const int top =
      std::min(row * rowLines + std::max(0, rowLines - fontHeight) / 2, std::max(0, shown_.height - fontHeight));
  const Box area{(shown_.width - width) / 2, top, width, std::min(fontHeight, int(shown_.height))};
  for (int y = 0; y < area.height; ++y) {
    uint32_t* line = &shown_.pixels[size_t(area.y + y) * shown_.width + size_t(area.x)];
    for (int x = 0; x < area.width; ++x) {
      const uint8_t dots = pc::video::RomGlyphLine(uint8_t(note[size_t(x / 8)]), unsigned(y), unsigned(fontHeight));
      // Bit 7 is the leftmost dot of a glyph's line.
      line[x] = (dots >> (7 - x % 8) & 1) != 0 ? kNoteInk : kNotePaper;
    }
  }
  changed_.push_back(area);
}

}  // namespace host
