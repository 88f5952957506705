// What the PC speaker costs while someone listens: an emulated second of a scale played the way the game plays
// it, a SetVoice every frame at 120 frames a second and the sound taken after each, as a host with --wav does.
// The rate counter is emulated seconds per second: the multiple of real time.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "pc/machine.h"
#include "pc/runtime.h"

namespace {

constexpr std::array<uint16_t, 8> kScale = {4560, 4063, 3619, 3416, 3043, 2711, 2415, 2280};

void SpeakerSecond(benchmark::State& state) {
  pc::MachineOptions options;
  options.console = [](std::string_view text) { return text.size(); };
  pc::Machine machine(options);
  const bool listening = state.range(0) != 0;
  machine.mixer().SetListening(listening);
  size_t frames = 0;
  pc::RunProgram([&] {
    for (auto _ : state) {
      for (int frame = 0; frame < 120; ++frame) {
        const uint16_t divisor = kScale[frame / 15];
        pc::Out(0x61, pc::In(0x61) | 0x03);
        pc::Out(0x43, 0xB6);
        pc::Out(0x42, static_cast<uint8_t>(divisor));
        pc::Out(0x42, static_cast<uint8_t>(divisor >> 8));
        machine.clock().WaitUntil(machine.clock().Now() + 8'333, [](auto) {});
        machine.Poll();
        machine.TakeSound([&](std::span<const pc::StereoFrame> taken) { frames += taken.size(); });
      }
    }
  });
  benchmark::DoNotOptimize(frames);
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(SpeakerSecond)->Arg(1)->Arg(0)->ArgName("listening");

}  // namespace
