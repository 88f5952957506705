#include "host/sdl/window_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "host/changed_areas.h"
#include "host/sdl/offscreen_video.h"
#include "host/sdl/surface_presenter.h"
#include "host/sdl/texture_presenter.h"

namespace host {
namespace {

struct DestroyWindow {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
using Window = std::unique_ptr<SDL_Window, DestroyWindow>;

// A CGA picture of dots in the sixteen colours at random, so that every pixel that blends two dots shows how.
pc::Raster Picture() {
  constexpr std::array<uint32_t, 16> kColours = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                 0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  std::mt19937 random(1981);
  pc::Raster picture{640, 200, std::vector<uint32_t>(640 * 200)};
  for (uint32_t& dot : picture.pixels) dot = kColours[random() % kColours.size()];
  return picture;
}

// Everything a window's surface shows, row after row, in the surface's own format.
std::vector<uint8_t> Shown(SDL_Window& window, Box part) {
  SDL_Surface* surface = SDL_GetWindowSurface(&window);
  EXPECT_NE(surface, nullptr);
  if (surface == nullptr) return {};
  std::vector<uint8_t> shown;
  for (int y = part.y; y < part.y + part.height; ++y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    shown.insert(shown.end(), row + part.x * surface->format->BytesPerPixel,
                 row + (part.x + part.width) * surface->format->BytesPerPixel);
  }
  return shown;
}

std::vector<uint8_t> Shown(SDL_Window& window) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(&window, &width, &height);
  return Shown(window, {0, 0, width, height});
}

Window Open(Size size) {
  Window window(SDL_CreateWindow("zuba", 0, 0, size.width, size.height, 0));
  EXPECT_NE(window, nullptr) << SDL_GetError();
  return window;
}

// The picture both ways, in one look, into two windows of one size: into one's surface, and through SDL's
// software renderer, which stands in for the graphics card, into the other.
class BothWays {
 public:
  BothWays(Size size, Look look) : surfaceWindow_(Open(size)), rendererWindow_(Open(size)) {
    if (!surfaceWindow_ || !rendererWindow_ || SDL_GetWindowSurface(surfaceWindow_.get()) == nullptr) return;
    TexturePresenter::Renderer renderer(
        SDL_CreateRenderer(rendererWindow_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    if (!renderer) return;
    surface_.emplace(*surfaceWindow_, windowSize_, look);
    card_.emplace(std::move(renderer), windowSize_, look);
  }
  bool Opened() const { return surface_ && card_; }

  void Show(const pc::Raster& picture, std::span<const Box> changed, bool whole) {
    EXPECT_TRUE(surface_->Show(picture, changed, whole));
    EXPECT_TRUE(card_->Show(picture, changed, whole));
  }
  void Resize(Size size) {
    for (SDL_Window* window : {surfaceWindow_.get(), rendererWindow_.get()}) {
      SDL_SetWindowSize(window, size.width, size.height);
    }
  }
  // What the window's surface shows, when the renderer's window shows the same; else nothing.
  std::optional<std::vector<uint8_t>> Alike() const {
    std::vector<uint8_t> shown = Shown(*surfaceWindow_);
    if (shown != Shown(*rendererWindow_)) return std::nullopt;
    return shown;
  }

 private:
  const WindowSize windowSize_;
  Window surfaceWindow_;
  Window rendererWindow_;
  std::optional<SurfacePresenter> surface_;
  std::optional<TexturePresenter> card_;
};

class WindowPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string error = StartOffscreenVideo(sdl); !error.empty()) {
      GTEST_SKIP() << "SDL's offscreen video did not start: " << error;
    }
  }
  void TearDown() override { sdl.reset(); }

  std::optional<SdlLibrary> sdl;
};

// In the sharp and the integer looks the card's way repeats the dots and filters them linearly as the host's own
// scaler does into the surface, in the CRT look it copies what the host draws: the two ways must come out the
// same to the byte, drawn whole and drawn again in part.
TEST_F(WindowPresenterTest, TheRendererAndTheSurfaceShowThePictureAlike) {
  const pc::Raster before = Picture();
  pc::Raster after = before;
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 199}, std::pair{320, 100}, std::pair{321, 100},
                             std::pair{77, 33}, std::pair{500, 199}}) {
    after.pixels[size_t(y) * 640 + size_t(x)] = 0xFFFFFF - after.pixels[size_t(y) * 640 + size_t(x)];
  }
  const std::vector<Box> changed = ChangedAreas(before, after);
  for (const Look look : {Look::sharp, Look::integer, Look::crt}) {
    for (const Size size : {Size{640, 480}, Size{1000, 700}, Size{333, 250}, Size{700, 1000}, Size{1920, 1080}}) {
      SCOPED_TRACE(testing::Message() << "look " << int(look) << ", " << size.width << "x" << size.height);
      BothWays ways(size, look);
      ASSERT_TRUE(ways.Opened());
      ways.Show(before, {}, true);
      const auto whole = ways.Alike();
      EXPECT_TRUE(whole) << "drawn whole";
      ways.Show(after, changed, false);
      const auto partly = ways.Alike();
      EXPECT_TRUE(partly) << "drawn again in part";
      EXPECT_FALSE(partly == whole);
    }
  }
}

// A window of another size is drawn anew in its new box, with nothing of the picture changed: every look's
// scaler is made again for it.
TEST_F(WindowPresenterTest, AWindowThatChangesItsSizeShowsThePictureAnewInIt) {
  const pc::Raster picture = Picture();
  for (const Look look : {Look::sharp, Look::integer, Look::crt}) {
    SCOPED_TRACE(testing::Message() << "look " << int(look));
    BothWays ways({640, 480}, look);
    ASSERT_TRUE(ways.Opened());
    ways.Show(picture, {}, true);
    const auto small = ways.Alike();
    ways.Resize({1280, 960});
    ways.Show(picture, {}, false);
    const auto large = ways.Alike();
    ASSERT_TRUE(small && large);
    EXPECT_EQ(large->size(), 4 * small->size());
  }
}

// On an X display without a window manager, SDL takes the window for as large as the screen after a switch of
// full screen; the display's own size is the one drawn in.
TEST_F(WindowPresenterTest, TheSurfaceIsDrawnInTheSizeTheDisplayHasTheWindowAt) {
  const pc::Raster picture = Picture();
  const Window plain = Open({640, 480});
  const Window large = Open({1280, 1024});
  ASSERT_TRUE(plain && large);
  ASSERT_NE(SDL_GetWindowSurface(plain.get()), nullptr);
  ASSERT_NE(SDL_GetWindowSurface(large.get()), nullptr);
  const WindowSize sdlsOwn;
  WindowSize displays([](SDL_Window&) -> std::optional<Size> { return Size{640, 480}; });
  displays.Follow(*large);
  SurfacePresenter(*plain, sdlsOwn, Look::sharp).Show(picture, {}, true);
  SurfacePresenter(*large, displays, Look::sharp).Show(picture, {}, true);
  EXPECT_TRUE(Shown(*large, {0, 0, 640, 480}) == Shown(*plain));
  const std::vector<uint8_t> right = Shown(*large, {640, 0, 640, 1024});
  const std::vector<uint8_t> below = Shown(*large, {0, 480, 640, 544});
  EXPECT_TRUE(std::ranges::all_of(right, [](uint8_t byte) { return byte == 0; })) << "black beside";
  EXPECT_TRUE(std::ranges::all_of(below, [](uint8_t byte) { return byte == 0; })) << "black below";
}

}  // namespace
}  // namespace host
