// What each look of the window costs the processor: the whole box drawn, as after a change of the window's
// size, and the part that a sprite's change reaches, as in a frame of the game.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "host/look_scaler.h"

namespace {

pc::Raster Dots(int width, int height) {
  std::mt19937 random(7);
  pc::Raster raster{uint16_t(width), uint16_t(height), std::vector<uint32_t>(size_t(width) * size_t(height))};
  for (uint32_t& dot : raster.pixels) dot = random() & 0xFFFFFF;
  return raster;
}

// Arguments: the look, the raster's lines (640 dots wide), and the area drawn: 0 for the whole box, else a
// sprite's 32 by 24 dots of the raster.
void DrawLook(benchmark::State& state) {
  const auto look = static_cast<host::Look>(state.range(0));
  const pc::Raster raster = Dots(640, int(state.range(1)));
  const host::LookScaler scaler(look, {raster.width, raster.height}, {1280, 960}, host::kLargestTexture);
  const host::Box part = state.range(2) == 0 ? host::Box{0, 0, scaler.box().width, scaler.box().height}
                                             : scaler.Reach({300, raster.height / 2, 32, raster.height / 8});
  std::vector<uint32_t> out(size_t(part.width) * size_t(part.height));
  for (auto _ : state) {
    scaler.Draw(raster, part, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(out.size()));
}
BENCHMARK(DrawLook)
    ->ArgNames({"look", "lines", "sprite"})
    ->ArgsProduct({{int(host::Look::sharp), int(host::Look::integer), int(host::Look::crt)}, {200, 400}, {0, 1}});

}  // namespace
