// The picture's cost per frame: the sprite update the game runs 120 times a second, and what an adapter takes
// to render one frame for a host.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "video/picture.h"
#include "video/screen.h"
#include "video/sprites.h"
#include "video/video_backend.h"

namespace {

pc::MachineOptions Quiet(pc::Profile profile) {
  pc::MachineOptions options;
  options.profile = profile;
  options.console = [](std::string_view text) { return text.size(); };
  return options;
}

// Six sprites as the game has them, moving a pixel a frame over a sheet of opaque images.
void UpdateSixSprites(benchmark::State& state) {
  pc::Machine machine(Quiet(pc::Profile::vga));
  pc::RunProgram([&] {
    InitVideo();
    std::vector<uint8_t> images(108 * SPRITE_IMAGE_SIZE, 0x11);
    DataFile sheet;
    sheet.data = images;
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 6; ++i) sprites.push_back(&AddSprite(static_cast<uint8_t>(10 + 12 * i), 20, 0, 5, sheet));
    int16_t step = 0;
    for (auto _ : state) {
      for (Sprite* sprite : sprites) sprite->x = static_cast<int16_t>(10 + (step & 15));
      ++step;
      UpdateSprites();
    }
  });
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UpdateSixSprites);

// One frame of the 100-row picture, rendered for the window (the raster) or the terminal (the grid).
template <bool kGrid>
void RenderFrame(benchmark::State& state) {
  pc::Machine machine(Quiet(static_cast<pc::Profile>(state.range(0))));
  pc::RunProgram([&] {
    InitVideo();
    EnterGraphics();
    ClearScreen(1);
    pc::Raster raster;
    pc::PictureGrid grid;
    for (auto _ : state) {
      if constexpr (kGrid) {
        machine.display().RenderGrid(grid);
      } else {
        machine.display().Render(raster);
      }
      benchmark::DoNotOptimize(raster.pixels.data());
      benchmark::DoNotOptimize(grid.colours.data());
    }
  });
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RenderFrame<false>)
    ->ArgName("profile")
    ->Arg(static_cast<int>(pc::Profile::cga))
    ->Arg(static_cast<int>(pc::Profile::ega))
    ->Arg(static_cast<int>(pc::Profile::vga));
BENCHMARK(RenderFrame<true>)->ArgName("profile")->Arg(static_cast<int>(pc::Profile::vga));

// A frame for the window host where one pixel of the picture changed since the last: the look at display
// memory, the lines it tells changed and their render into the raster of the frame before.
void RenderChangedLines(benchmark::State& state) {
  pc::Machine machine(Quiet(pc::Profile::vga));
  pc::RunProgram([&] {
    InitVideo();
    EnterGraphics();
    ClearScreen(1);
    pc::Display& display = machine.display();
    pc::Raster raster;
    display.Render(raster);
    uint64_t shown = display.PictureChanges();
    uint8_t colour = 0;
    for (auto _ : state) {
      pc::VideoMemory()[50 * 160 + 81] = ++colour;
      const uint64_t changes = display.PictureChanges();
      for (const pc::Lines& lines : display.ChangedLines(shown)) display.Render(raster, lines);
      shown = changes;
      benchmark::DoNotOptimize(raster.pixels.data());
    }
  });
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RenderChangedLines);

}  // namespace
