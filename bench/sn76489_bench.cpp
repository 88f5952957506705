// What the PCjr and Tandy sound chip costs per second of emulated time while someone listens. The
// "emulated_s" counter is the emulated seconds rendered per second of the host: the multiple of real time.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>

#include "pc/clock.h"
#include "pc/devices/sn76489.h"
#include "pc/devices/system_control_port.h"
#include "pc/mixer.h"

namespace {

void Play(benchmark::State& state, std::initializer_list<uint8_t> bytes, bool listening = true) {
  pc::Clock clock(pc::ClockMode::fast);
  pc::SystemControlPort controlPort(clock);
  pc::Mixer mixer;
  mixer.SetListening(listening);
  pc::Sn76489 chip(pc::Profile::tandy1000, clock, controlPort, mixer);
  for (const uint8_t byte : bytes) {
    clock.Advance(1);
    chip.Out(pc::Sn76489::kPort, byte);
  }
  for (auto _ : state) {
    clock.Advance(1'000'000);
    chip.RenderUntil(clock.Now());
    mixer.Take(pc::Mixer::FrameAt(clock.Now()), nullptr);
  }
  state.counters["emulated_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

// The game's kind of sound: three voices at full volume (440, 554 and 659 Hz).
void ThreeVoices(benchmark::State& state) { Play(state, {0x8E, 0x0F, 0x90, 0xAA, 0x0C, 0xB0, 0xCA, 0x0A, 0xD0}); }
BENCHMARK(ThreeVoices);

// The same with white noise at its fastest fixed rate.
void ThreeVoicesAndNoise(benchmark::State& state) {
  Play(state, {0x8E, 0x0F, 0x90, 0xAA, 0x0C, 0xB0, 0xCA, 0x0A, 0xD0, 0xE4, 0xF0});
}
BENCHMARK(ThreeVoicesAndNoise);

// The most edges the chip can make audible: three tones just below the ultrasonic (22.4 kHz) and white noise
// shifted by the third.
void HighestTones(benchmark::State& state) {
  Play(state, {0x85, 0x00, 0x90, 0xA5, 0x00, 0xB0, 0xC5, 0x00, 0xD0, 0xE7, 0xF0});
}
BENCHMARK(HighestTones);

// Nobody listens: the chip only follows its counters.
void ThreeVoicesUnheard(benchmark::State& state) {
  Play(state, {0x8E, 0x0F, 0x90, 0xAA, 0x0C, 0xB0, 0xCA, 0x0A, 0xD0, 0xE4, 0xF0}, false);
}
BENCHMARK(ThreeVoicesUnheard);

}  // namespace
