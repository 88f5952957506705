#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "pc/display.h"

namespace host {

// A rectangle of pixels: where the picture goes in the window, or a part of a picture.
struct Box {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Box&) const = default;
};

// The largest 4:3 box in a window of `width` by `height`, centred, with black bars beside or above and below it.
Box FourByThreeBox(int width, int height);

// How many times to repeat each dot of a raster (by nearest neighbour) across and down before the linear step
// into the box: the least multiple that fills the box, so the linear step only ever shrinks by less than half
// and blends at most one row or column of screen pixels at each edge between dots. Never more than the
// renderer takes in a texture (`largestTexture` pixels a side).
struct Multiple {
  int across = 1;
  int down = 1;
  bool operator==(const Multiple&) const = default;
};
Multiple SharpMultiple(int rasterWidth, int rasterHeight, const Box& box, int largestTexture);
// The limit of a renderer that names none; the window's own surface is drawn as it would draw.
inline constexpr int kLargestTexture = 8192;

// The size of a window, or of a desktop.
struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// No window is smaller.
inline constexpr Size kSmallestWindow{320, 240};

// The window's size at the start on a desktop of `desktopWidth` by `desktopHeight` (0 by 0 where it is not
// known): `scale` times 640 by 480 where the desktop holds that, else the largest 4:3 that fits four fifths of
// the desktop (at least kSmallestWindow), which leaves room for the window's frame and the desktop's own bars.
// A scale that the desktop does not hold is refused in a line for the user; on a desktop of no known size it is
// taken, and 640 by 480 without one.
struct StartingWindow {
  Size size;
  std::string refusal;  // empty unless the scale asked for was refused
  bool operator==(const StartingWindow&) const = default;
};
StartingWindow StartingWindowOn(int desktopWidth, int desktopHeight, std::optional<int> scale = std::nullopt);

// Where the integer look puts a raster in a window of `window`: each dot a block of whole pixels, `multiple`
// across and down, in the middle of the window with black borders round it. Of the blocks that fit, those that
// keep the picture within a quarter of 4:3 in shape, the tallest (the nearest to 4:3 of those as tall); where
// none does, the nearest to 4:3. Nothing where not even a pixel a dot fits.
struct IntegerFit {
  Box box;
  Multiple multiple;
  bool operator==(const IntegerFit&) const = default;
};
std::optional<IntegerFit> IntegerBox(int rasterWidth, int rasterHeight, Size window);

// One axis of the sharp scaling: for each pixel of the box along it, the two repeated dots it is filtered from
// and the weight of the second, as SDL's software scaler does it (in the fixed point of its own).
class SharpAxis {
 public:
  struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0;  // in 128ths
    bool operator==(const Tap&) const = default;
  };
  static constexpr int kWholeWeight = 128;

  SharpAxis() = default;
  // `dots` of the raster repeated `times` each, then filtered into `pixels`.
  SharpAxis(int dots, int times, int pixels);

  int size() const { return int(taps_.size()); }
  const Tap& operator[](int pixel) const { return taps_[size_t(pixel)]; }
  // The same tap with a second dot that it takes nothing from, or that is the first again, made the first alone.
  static Tap Plain(const Tap& tap);
  // The range of pixels [first, end) that take anything from dots `first` to `last`.
  std::pair<int, int> Reaching(int first, int last) const;

 private:
  std::vector<Tap> taps_;
};

// The pixels of a box (from its top left) that show something of `area` of a raster, from the range of pixels
// along each axis that takes anything from a range of its dots (`Reaching(first, last)`); none when the area is
// empty.
template <typename Across, typename Down>
Box Reached(const Across& across, const Down& down, const Box& area) {
  if (area.width <= 0 || area.height <= 0) return {};
  const auto [left, right] = across.Reaching(area.x, area.x + area.width - 1);
  const auto [top, bottom] = down.Reaching(area.y, area.y + area.height - 1);
  if (left >= right || top >= bottom) return {};
  return {left, top, right - left, bottom - top};
}

// Draws a raster into its box as SDL's software renderer shows it after the two steps above (the dots repeated
// to the sharp multiple, then linear filtering into the box, in the fixed point of SDL's own scaler), but a
// part at a time: the pixels of the box that a changed area of the raster reaches can be drawn again alone,
// and come out as they would in the whole box.
class SharpScaler {
 public:
  SharpScaler() = default;
  SharpScaler(int rasterWidth, int rasterHeight, const Box& box, const Multiple& multiple);

  // The pixels of the box (from its top left) that show something of `area` of the raster; none when the area
  // is empty.
  Box Reach(const Box& area) const { return Reached(across_, down_, area); }
  // `part` of the box (from its top left, inside it) drawn from `raster` into `out` (0xRRGGBB, row after row,
  // `part.width` pixels a row).
  void Draw(const pc::Raster& raster, const Box& part, std::span<uint32_t> out) const;

 private:
  SharpAxis across_;
  SharpAxis down_;
};

}  // namespace host
