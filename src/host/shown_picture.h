#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "host/scaling.h"
#include "pc/display.h"

namespace host {

// The picture that a host's window shows, taken from a display, and the areas where it differs from the picture
// the window was drawn with last. It is rendered again only when the display tells of a change, and only in the
// lines that it tells of; those are compared with the lines shown, so that only what has really changed is
// drawn again.
class ShownPicture {
 public:
  explicit ShownPicture(pc::Display& display) : display_(display) {}

  // Takes what the display has changed since the last look.
  void Take();
  // Everything is drawn anew at the next look, as nothing shown is known to be there any more (a new window,
  // textures gone).
  void Forget();
  // The next look renders the whole picture again and compares it with what is shown: a note goes with it.
  void LookAgain() { shownChanges_.reset(); }

  // The host's own note over the picture, never in display memory: `note` across the middle of the picture on
  // `row` of the text screen's rows (kNoteRows of them, the middle one 12), in the middle of the row, in dark
  // characters of the ROM's font on light grey, as tall as the text screen's rows would be in a raster of its
  // size; cut at the raster's edges. It stays until the display is looked at again (LookAgain).
  void Note(std::string_view note, int row);
  static constexpr int kNoteRows = 25;

  const pc::Raster& shown() const { return shown_; }
  // Whether there is anything to show yet.
  bool Empty() const { return shown_.width == 0 || shown_.height == 0; }
  // The areas where the picture shown differs from the one drawn last, until they are drawn.
  std::span<const Box> changed() const { return changed_; }
  void Drawn() { changed_.clear(); }

 private:
  void CollectChanges(pc::Lines lines);

  pc::Display& display_;
  std::optional<uint64_t> shownChanges_;  // the display's count of changes at the picture shown
  pc::Raster rendered_;  // where the lines that may have changed are rendered, to be compared with those shown
  pc::Raster shown_;
  std::vector<Box> changed_;
};

}  // namespace host
