/*
 * Sizes the picture and its window in whole-number arithmetic.
 */
#include "host/sdl/scaling.h"

#include <algorithm>

namespace host {
namespace {

int TimesToFill(int from, int to, int largest) {
  if (from <= 0) return 1;
  // Rounds up: 320 dots into 1000 pixels need (1000 + 319) / 320 = 4 times.
  const int least = (to + from - 1) / from;
  // The inner max keeps the upper bound at 1 or more, as clamp requires, when a raster is larger
  // than the texture limit.
  return std::clamp(least, 1, std::max(1, largest / from));
}

}  // namespace

Box FourByThreeBox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  Box box;
  if (width * 3 >= height * 4) {
    box.height = height;
    box.width = std::min(width, (height * 4 + 1) / 3);
  } else {
    box.width = width;
    box.height = std::min(height, (width * 3 + 2) / 4);
  }
  box.x = (width - box.width) / 2;
  box.y = (height - box.height) / 2;
  return box;
}

Multiple SharpMultiple(int rasterWidth, int rasterHeight, const Box& box, int largestTexture) {
  return {TimesToFill(rasterWidth, box.width, largestTexture), TimesToFill(rasterHeight, box.height, largestTexture)};
}

// A 1920 by 1080 desktop gives the smaller of 1728 / 640 and 972 / 480, both 2, so 1280 by 960.
Size StartingWindowSize(int desktopWidth, int desktopHeight) {
  // A tenth of the desktop stays free for the window's frame and the desktop's own bars.
  const int times = std::max(1, std::min(desktopWidth * 9 / 10 / 640, desktopHeight * 9 / 10 / 480));
  return {640 * times, 480 * times};
}

}  // namespace host
