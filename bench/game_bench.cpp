// A whole game on the fast clock: how many times faster than real time the virtual PC plays it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>

#include "editions/zuba_program.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "state/game_state.h"

namespace {

constexpr uint16_t ENTER = 0x1C0D;
constexpr uint16_t ESC = 0x011B;

// From ENTER on the title screen until the last life is lost by a player who stands still, then ESC on the title
// screen again, with the game's own data files.
void WholeGame(benchmark::State& state) {
  // A game directory of its own, so that the game's SCORES.DAT lands there.
  const std::filesystem::path directory = std::filesystem::temp_directory_path() / "zuba-game-bench";
  std::filesystem::create_directories(directory);
  for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) {
    std::filesystem::copy_file(entry.path(), directory / entry.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
  }
  uint64_t emulated = 0;
  for (auto _ : state) {
    std::filesystem::remove(directory / "SCORES.DAT");
    pc::MachineOptions options;
    options.directory = directory;
    options.console = [](std::string_view text) { return text.size(); };
    pc::Machine machine(options);
    machine.At(500'000, [&] { machine.keyboard().Push(ENTER); });
    // Once the game has been played and the title screen is back (its level is 0 again), ESC ends the program.
    bool played = false;
    std::function<void()> watch = [&] {
      played = played || gameState.level > 0;
      if (played && gameState.level == 0) machine.keyboard().Push(ESC);
      machine.At(machine.clock().Now() + 10'000, watch);
    };
    machine.At(0, watch);
    pc::RunProgram(ZubaProgram);
    emulated += machine.clock().Now();
  }
  std::filesystem::remove_all(directory);
  state.counters["emulated_s"] = benchmark::Counter(static_cast<double>(emulated) / 1e6, benchmark::Counter::kAvgIterations);
  state.counters["times_real_time"] =
      benchmark::Counter(static_cast<double>(emulated) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(WholeGame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
