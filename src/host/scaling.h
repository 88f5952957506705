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
  Box Reach(const Box& area) const;
  // `part` of the box (from its top left, inside it) drawn from `raster` into `out` (0xRRGGBB, row after row,
  // `part.width` pixels a row).
  void Draw(const pc::Raster& raster, const Box& part, std::span<uint32_t> out) const;

 private:
  // One pixel of the box along one axis: the two raster dots that it is filtered from and the weight of the
  // second of them, in 128ths.
  struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0;
    bool operator==(const Tap&) const = default;
  };
  static std::vector<Tap> Taps(int dots, int times, int pixels);
  // The same tap with a second dot that it takes nothing from, or that is the first again, made the first alone.
  static Tap Plain(const Tap& tap);
  // The range of taps that take anything from dots `first` to `last`.
  static std::pair<int, int> Reaching(const std::vector<Tap>& taps, int first, int last);

  std::vector<Tap> across_;
  std::vector<Tap> down_;
};

}  // namespace host
