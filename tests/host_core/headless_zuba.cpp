// The general edition on the host core alone, shown by no window and no terminal: the program that a host of
// another kind starts from. It takes every host option but those of a window, a terminal and an audio device,
// and the game's own switches; it cannot save screenshots, which need the PNG writer of the native hosts.

#include <memory>
#include <string_view>
#include <variant>
#include <vector>

#include "editions/zuba_program.h"
#include "host/failure_report.h"
#include "host/game_run.h"
#include "host/headless/headless_host.h"
#include "host/run_start.h"

int main(int argc, char** argv) {
  const host::Program program{"zuba", pc::Profile::vga, ZubaProgram, ZubaSoundSwitches};
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  host::FailureReport report(program.name, nullptr, true);
  auto started = host::StartRun(program.name, arguments, {}, host::ProcessEnvironment(), report);
  if (const int* code = std::get_if<int>(&started)) return *code;
  const auto& [options, folders] = std::get<host::RunStart>(started);
  const pc::ClockMode clock = options.clock.value_or(pc::ClockMode::fast);
  const auto headless = [](host::Session& session, host::SoundOutput&) {
    return std::make_unique<host::HeadlessHost>(session);
  };
  return host::RunGame(program, options, host::MachineOptionsFor(program, options, folders, clock, {}, false),
                       {.sinks = {}, .writePicture = {}, .makeHost = headless}, report);
}
