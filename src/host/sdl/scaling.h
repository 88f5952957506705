#pragma once

namespace host {

// Where the picture goes in the window, in the window's pixels.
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

// A window size to start with on a desktop of `width` by `height`: the largest multiple of 640 by 480 that
// leaves some of the desktop free, and 640 by 480 at least.
struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};
Size StartingWindowSize(int desktopWidth, int desktopHeight);

}  // namespace host
