#pragma once

#include <cstdint>
#include <span>
#include <variant>

#include "host/crt_scaler.h"
#include "host/look.h"
#include "host/scaling.h"
#include "pc/display.h"

namespace host {

// A picture of one size in a window of one size, in a look: where in the window it goes, and its pixels there,
// drawn a part at a time. A window too small for the integer look's blocks shows the picture as the sharp look
// does.
class LookScaler {
 public:
  LookScaler() = default;
  // `largestTexture` is the renderer's limit that the sharp step's multiple keeps to (kLargestTexture without one).
  LookScaler(Look look, Size picture, Size window, int largestTexture);

  Look look() const { return look_; }
  // Whether it was made for a picture and a window of these sizes.
  bool For(Size picture, Size window) const { return picture_ == picture && window_ == window; }
  // Where the picture goes in the window; the rest of the window is black.
  const Box& box() const { return box_; }
  // The sharp step's multiple: the dots repeated by as much across and down before the linear step into the box
  // (for the integer look the blocks, and no linear step is left to do). Unused by the CRT look.
  const Multiple& multiple() const { return multiple_; }

  // The pixels of the box (from its top left) that show something of `area` of the picture.
  Box Reach(const Box& area) const;
  // `part` of the box drawn from `picture` into `out` (0xRRGGBB, row after row, `part.width` pixels a row).
  void Draw(const pc::Raster& picture, const Box& part, std::span<uint32_t> out) const;
  // The whole box drawn from `picture`: the picture as the window shows it, without the black around it.
  pc::Raster Drawn(const pc::Raster& picture) const;

 private:
  Look look_ = Look::sharp;
  Size picture_;
  Size window_;
  Box box_;
  Multiple multiple_;
  std::variant<SharpScaler, CrtScaler> scaler_;
};

}  // namespace host
