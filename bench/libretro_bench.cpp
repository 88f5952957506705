// The libretro cores in the tests' own front end: what one call of retro_run costs while a game is played, and how
// long a state takes to save and to load after a minute of play (a load plays the minute again).

#include <benchmark/benchmark.h>

#include <libretro-common/libretro.h>

#include <map>
#include <string>
#include <vector>

#include "libretro/frontend.h"
#include "support/scratch_dir.h"

namespace {

constexpr unsigned kCallsASecond = 60;

struct Configuration {
  const char* core;
  std::map<std::string, std::string> variables;
};

const Configuration kConfigurations[] = {
    {ZUBA_CORE, {}},                                                    // the VGA with the Adlib it finds
    {ZUBA_CORE, {{"zuba_cards", "none"}}},                              // the VGA and its speaker
    {ZUBA_CORE, {{"zuba_machine", "cga"}, {"zuba_sound", "/speaker"}}},  // the CGA and its speaker
    {ZUBATANDY_CORE, {}},                                               // the Tandy 1000 and its chip
};

// Plays on for `seconds` from the title: ENTER, then the player turning now and then.
void Play(test::Frontend& frontend, unsigned seconds) {
  constexpr unsigned kTurns[] = {RETRO_DEVICE_ID_JOYPAD_LEFT, RETRO_DEVICE_ID_JOYPAD_UP, RETRO_DEVICE_ID_JOYPAD_RIGHT,
                                 RETRO_DEVICE_ID_JOYPAD_DOWN};
  for (unsigned call = 0; call < seconds * kCallsASecond; ++call) {
    uint16_t buttons = 0;
    if (call == 30) buttons = uint16_t(1u << RETRO_DEVICE_ID_JOYPAD_START);
    if (call > 60 && call % 90 == 0) buttons = uint16_t(1u << kTurns[call / 90 % 4]);
    frontend.Run(buttons);
  }
}

// A core of the configuration that the benchmark's argument names, in a folder of its own, its game loaded.
struct LoadedCore {
  explicit LoadedCore(benchmark::State& state)
      : configuration(kConfigurations[state.range(0)]),
        frontend(configuration.core, scratch.Path() / "system", scratch.Path() / "saves", configuration.variables) {
    loaded = frontend.LoadGame();
    if (!loaded) state.SkipWithError("the core did not load");
  }
  const Configuration& configuration;
  const test::ScratchDir scratch;
  test::Frontend frontend;
  bool loaded = false;
};

void RetroRun(benchmark::State& state) {
  LoadedCore core(state);
  if (!core.loaded) return;
  test::Frontend& frontend = core.frontend;
  Play(frontend, 2);
  for (auto _ : state) frontend.Run();
  state.counters["calls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RetroRun)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void StateAfterAMinute(benchmark::State& state, bool load) {
  LoadedCore core(state);
  if (!core.loaded) return;
  test::Frontend& frontend = core.frontend;
  Play(frontend, 60);
  std::vector<uint8_t> saved = frontend.Save();
  for (auto _ : state) {
    if (load) {
      if (!frontend.Restore(saved)) state.SkipWithError("the state was refused");
    } else {
      saved = frontend.Save();
    }
  }
  state.counters["bytes"] = double(saved.size());
}
void SaveState(benchmark::State& state) { StateAfterAMinute(state, false); }
void LoadState(benchmark::State& state) { StateAfterAMinute(state, true); }
BENCHMARK(SaveState)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadState)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
