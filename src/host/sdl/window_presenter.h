#pragma once

#include <span>

#include "host/look.h"
#include "host/look_scaler.h"
#include "host/scaling.h"
#include "pc/display.h"

namespace host {

// What puts the picture into the window, in the look chosen: where the look puts it (for the sharp and the CRT
// looks the largest 4:3 box of the window, for the integer look its blocks in the middle), with black around
// it. One of two ways, chosen as the window opens: with a renderer on the graphics card (TexturePresenter), or
// without one into the window's own surface (SurfacePresenter).
class WindowPresenter {
 public:
  explicit WindowPresenter(Look look) : look_(look) {}
  virtual ~WindowPresenter() = default;

  // Shows `picture`, which differs from the one shown last in the `changed` areas; with `whole`, everything is
  // drawn anew, whatever has changed. Answers whether it is shown: when not, the next picture is to be drawn
  // whole.
  virtual bool Show(const pc::Raster& picture, std::span<const Box> changed, bool whole) = 0;

  // `picture` as the window shows it at its present size, without the black around it.
  pc::Raster AsShown(const pc::Raster& picture) const {
    return LookScaler(look_, {picture.width, picture.height}, DrawnSize(), LargestTexture()).Drawn(picture);
  }

 protected:
  // The pixels that the window has to draw in, from its top left.
  virtual Size DrawnSize() const = 0;
  // The largest texture that the sharp step's multiple is kept to.
  virtual int LargestTexture() const { return kLargestTexture; }

  // The scaler for `picture` in a window of `drawn`: the one made for the last picture, or a new one when either
  // has changed its size since, which answers true.
  bool Rescale(const pc::Raster& picture, Size drawn) {
    const Size size{picture.width, picture.height};
    if (scaler_.For(size, drawn)) return false;
    scaler_ = LookScaler(look_, size, drawn, LargestTexture());
    return true;
  }

  const Look look_;
  LookScaler scaler_;
};

}  // namespace host
