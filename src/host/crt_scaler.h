#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "host/scaling.h"
#include "pc/display.h"

namespace host {

// The rows of a box that a monitor's scan lines light, as a beam draws them: each line of the raster is one scan
// line of the monitor, a beam of light brightest at its middle and fading to dark at its edges, so that dark
// lines show between the lit ones. The beam is drawn as wide as the monitor's tube makes it beside its line
// pitch: the 200-line monitors of the CGA, the PCjr and the Tandy 1000 leave wide dark lines between theirs
// (two to a picture row of the Tandy edition), the 350 lines of the EGA's and the MDA's narrower ones, and the
// VGA's 400 (each of a 200-line picture's rows scanned twice) thin ones. Each pixel takes the light that falls
// on it, the whole of its height, and a beam is never narrower than half a pixel's height, so that a box with
// about as many pixels as lines or fewer shows their light evened out rather than a pattern of its own.
class ScanLines {
 public:
  // What one scan line gives a row of pixels: its `line` of the raster at `weight` kWholeLight's.
  struct Beam {
    int line = 0;
    int weight = 0;
    bool operator==(const Beam&) const = default;
  };
  // A weight of the whole colour of a line; the middle of a beam is brighter than that, so that the picture,
  // dark lines and all, stays about as bright as the raster's colours, and saturates where they are bright.
  static constexpr int kWholeLight = 256;

  ScanLines() = default;
  // `lines` of the raster in `pixels` rows of the box.
  ScanLines(int lines, int pixels);

  int size() const { return int(rows_.size()); }
  // The scan lines that light `row` of the box, from the top down.
  std::span<const Beam> Row(int row) const;
  // The range of rows [first, end) that lines `first` to `last` light.
  std::pair<int, int> Reaching(int first, int last) const;

  // The beam's height (its standard deviation) in lines on a monitor of `lines`: the finer a monitor's line
  // pitch, the more of it the beam fills.
  static double BeamHeight(int lines);

 private:
  struct Span {
    uint32_t first = 0;  // in beams_
    uint32_t count = 0;
  };
  std::vector<Beam> beams_;
  std::vector<Span> rows_;
};

// Draws a raster into its box in the CRT look, a part at a time as SharpScaler does: the scan lines down, and
// along each line its dots as the sharp look has them across.
class CrtScaler {
 public:
  CrtScaler() = default;
  CrtScaler(int rasterWidth, int rasterHeight, const Box& box, int largestTexture);

  // The pixels of the box (from its top left) that show something of `area` of the raster.
  Box Reach(const Box& area) const { return Reached(across_, down_, area); }
  // `part` of the box (from its top left, inside it) drawn from `raster` into `out` (0xRRGGBB, row after row,
  // `part.width` pixels a row).
  void Draw(const pc::Raster& raster, const Box& part, std::span<uint32_t> out) const;

 private:
  SharpAxis across_;
  ScanLines down_;
};

}  // namespace host
