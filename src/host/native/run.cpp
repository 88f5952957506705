#include "host/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "host/exit_codes.h"
#include "host/explanations.h"
#include "host/failure_report.h"
#include "host/headless/headless_host.h"
#include "host/output_choice.h"
#include "host/png/png_writer.h"
#include "host/run_start.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_gamepad.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_library.h"
#include "host/sdl/sdl_message_box.h"
#include "host/terminal/colors.h"
#include "host/terminal/terminal_console.h"
#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_keys.h"

namespace host {
namespace {

// A standard stream that came closed (`>&-`) gets /dev/null before anything is opened: else the first file
// opened would take its number, and the console lines or the host's messages would go into that file.
void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // The lowest free number is this one, as those below it are open by now.
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/dev/null", O_RDWR);
  }
}

// What the outputs of a run on this machine need for as long as it lasts: SDL first, as what was opened with
// it must go before it.
struct NativeParts {
  SdlLibrary sdl;
  std::optional<SdlGamepad> pad;
  std::optional<TerminalConsole> console;
  std::optional<TerminalKeys> terminalKeys;
};

// The host that `video` names, for `session`.
std::unique_ptr<Host> MakeHost(Video video, Session& session, SoundOutput& sound, NativeParts& parts,
                               const Environment& environment) {
  pc::Machine& machine = session.machine();
  SdlGamepad* const pad = parts.pad ? &*parts.pad : nullptr;
  switch (video) {
    case Video::sdl:
      // Keys typed in the terminal go to the game while there is no window to type them in.
      parts.terminalKeys.emplace(STDIN_FILENO, STDOUT_FILENO);
      return std::make_unique<SdlHost>(session, machine.display(), parts.sdl, pad, &sound, &*parts.terminalKeys);
    case Video::terminal: {
      const std::string_view term = environment("TERM");
      const Options& options = session.options();
      return std::make_unique<TerminalHost>(
          session, machine.display(),
          TerminalSetup{.colors = options.colors.value_or(DetectColorMode(environment("COLORTERM"), term)),
                        .askForSynchronizedOutput = term != "linux" && term != "dumb",
                        .pad = pad,
                        .sound = &sound});
    }
    case Video::none:
    case Video::automatic:
      break;
  }
  return std::make_unique<HeadlessHost>(session);
}

}  // namespace

int Run(int argc, char** argv, const Program& program) {
  OpenClosedStandardStreams();
  const std::string name(program.name);
  const Environment environment = ProcessEnvironment();
  // A player who started the game from a launcher sees no standard error: on a desktop, a message box tells why
  // a run failed.
  SdlMessageBox box;
  const bool desktop = !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty();
  FailureReport report(program.name, desktop ? &box : nullptr, isatty(STDERR_FILENO) == 1);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  std::error_code noExecutable;
  auto started = StartRun(program.name, arguments, std::filesystem::read_symlink("/proc/self/exe", noExecutable),
                          environment, report);
  if (const int* code = std::get_if<int>(&started)) return *code;
  const auto& [options, folders] = std::get<RunStart>(started);

  NativeParts parts;
  const Surroundings surroundings{
      .displaySet = !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty() ||
                    !environment("SDL_VIDEODRIVER").empty(),
      .outputIsTerminal = isatty(STDOUT_FILENO) == 1,
  };
  const OutputChoice choice = ChooseOutputs(options, surroundings, [&parts] { return parts.sdl.StartVideo(); });
  if (!choice.error.empty()) {
    report.Tell(choice.error);
    report.Tell(ExplainRefusal(options.video == Video::sdl ? Refusal::noWindow : Refusal::noTerminal, name));
    return kUnavailable;
  }
  const Outputs& outputs = choice.outputs;
  HostSide side{.sinks = {}, .writePicture = WritePng, .makeHost = {}};
  if (outputs.audioDevice) {
    auto audio = std::make_unique<SdlAudio>(parts.sdl);
    if (audio->Opened()) {
      side.sinks.push_back(std::move(audio));
    } else if (options.audio == Audio::sdl) {
      report.Tell("no sound can be played: " + audio->Error());
      report.Tell(ExplainRefusal(Refusal::noSound, name));
      return kUnavailable;
    } else {
      std::fprintf(stderr, "%s: the game goes on without sound: %s\n", name.c_str(), audio->Error().c_str());
    }
  }
  if (outputs.gamepad) parts.pad.emplace(parts.sdl);
  pc::ConsoleSink console;
  if (outputs.consoleOnTerminal) {
    // Console text for a terminal is shown as the PC would show it; into a file or a pipe it goes byte for byte.
    parts.console.emplace(STDOUT_FILENO);
    console = [&terminal = *parts.console](std::string_view text) { return terminal.Write(text); };
  }
  side.makeHost = [&](Session& session, SoundOutput& sound) {
    return MakeHost(outputs.video, session, sound, parts, environment);
  };
  return RunGame(program, options,
                 MachineOptionsFor(program, options, folders, outputs.clock, std::move(console),
                                   !outputs.consoleOnTerminal),
                 std::move(side), report);
}

}  // namespace host
