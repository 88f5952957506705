#pragma once

#include <span>

#include "host/scaling.h"
#include "pc/display.h"

namespace host {

// What puts the picture into the window: at 4:3 whatever the window's shape, in the largest 4:3 box of the
// window with black bars beside it or above and below, and sharp at any size (the dots repeated to the sharp
// multiple, then filtered linearly into the box). One of two ways, chosen as the window opens: with a renderer
// on the graphics card (TexturePresenter), or without one into the window's own surface (SurfacePresenter).
class WindowPresenter {
 public:
  virtual ~WindowPresenter() = default;

  // Shows `picture`, which differs from the one shown last in the `changed` areas; with `whole`, everything is
  // drawn anew, whatever has changed. Answers whether it is shown: when not, the next picture is to be drawn
  // whole.
  virtual bool Show(const pc::Raster& picture, std::span<const Box> changed, bool whole) = 0;
};

}  // namespace host
