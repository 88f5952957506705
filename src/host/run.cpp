#include "host/run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "host/command_line.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace host {
namespace {

constexpr int kUsageError = 64;

}  // namespace

int Run(int argc, char** argv, const Program& program) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  ParseResult parsed = ParseCommandLine(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", std::string(program.name).c_str(), parsed.error.c_str());
    return kUsageError;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::fputs(HostHelp(program.name).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", std::string(program.name).c_str(), ZUBA_VERSION);
    return 0;
  }

  // Only the headless host exists so far, so "auto" is it, and a run that shows nothing runs fast.
  pc::Machine machine({
      .profile = options.machine.value_or(program.defaultMachine),
      .clock = options.clock.value_or(pc::ClockMode::fast),
      .directory = options.directory,
      .heapSize = options.heapSize,
      .commandTail = options.commandTail,
      .console = {},
  });
  HeadlessHost headless(machine, options);
  machine.SetHost(&headless);
  const int code = pc::RunProgram(program.body);
  machine.SetHost(nullptr);
  return code;
}

}  // namespace host
