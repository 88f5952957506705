// How fast the virtual PC runs the program's own loops on the fast clock.

#include <benchmark/benchmark.h>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "services/timer.h"

namespace {

pc::MachineOptions Quiet() {
  pc::MachineOptions options;
  options.console = [](std::string_view text) { return text.size(); };
  return options;
}

// One port write: the bus, the clock and the interrupt check that every access pays for.
void PortWrite(benchmark::State& state) {
  pc::Machine machine(Quiet());
  uint8_t value = 0;
  for (auto _ : state) pc::Out(0x80, value++);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PortWrite);

// A second of emulated time of a frame loop at 120 frames a second on the 240 Hz tick: the skeleton of every
// loop of the game, without its work.
void FrameLoopSecond(benchmark::State& state) {
  pc::Machine machine(Quiet());
  pc::RunProgram([&] {
    InitTimer();
    StartTimer();
    for (auto _ : state) {
      for (int frames = 0; frames < 120;) {
        if (TakeTicks(2)) ++frames;
      }
    }
  });
  state.SetItemsProcessed(state.iterations() * 120);
}
BENCHMARK(FrameLoopSecond);

}  // namespace
