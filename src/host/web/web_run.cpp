#include "host/run.h"

#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/exit_codes.h"
#include "host/explanations.h"
#include "host/failure_report.h"
#include "host/headless/headless_host.h"
#include "host/look.h"
#include "host/output_choice.h"
#include "host/run_start.h"
#include "host/web/web_audio.h"
#include "host/web/web_gamepad.h"
#include "host/web/web_host.h"

namespace host {
namespace {

// The page's folders: the player's, which the page keeps in the browser (IndexedDB), over the data files that
// came with the page.
constexpr std::string_view kPlayersFolder = "/zuba";
constexpr std::string_view kDataFolder = "/data";

}  // namespace

int Run(int argc, char** argv, const Program& program) {
  // The page gives the choices of its address as host options and the game's switches; a page has no settings
  // file and no environment of its own.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // The page has no message box: what a run that fails tells goes to the page's console.
  FailureReport report(program.name, nullptr, false);
  OptionsRead read = ReadOptions(program.name, arguments, [](const char*) { return std::string_view(); });
  if (const std::optional<int> code = EndAtOnce(read, report)) return *code;
  const Options& options = read.options;
  // The page scales the picture itself, in the sharp look; the others are the window's.
  if (options.look != Look::sharp) {
    std::fprintf(stderr, "%s: the page shows the picture in the sharp look only\n", std::string(program.name).c_str());
  }
  const GameFolders folders = options.directory.empty()
                                  ? GameFolders{.user = std::string(kPlayersFolder), .data = std::string(kDataFolder)}
                                  : GameFolders{.user = options.directory};
  const bool shown = options.video != Video::none;
  const pc::ClockMode clock = options.clock.value_or(pc::ClockMode::real);
  HostSide side{.sinks = {}, .writePicture = KeepPictureOnPage, .makeHost = {}};
  if (OpensAudioDevice(options.audio, shown ? Video::sdl : Video::none, clock)) {
    auto audio = std::make_unique<WebAudio>();
    if (audio->Opened()) {
      side.sinks.push_back(std::move(audio));
    } else if (options.audio == Audio::sdl) {
      report.Tell("no sound can be played: this browser has no WebAudio");
      report.Tell(ExplainRefusal(Refusal::noSound, program.name));
      return kUnavailable;
    }
  }
  std::unique_ptr<WebGamepad> pad;
  if (OpensGamepad(options, shown ? Video::sdl : Video::none)) pad = std::make_unique<WebGamepad>();
  side.makeHost = [&](Session& session, SoundOutput& sound) -> std::unique_ptr<Host> {
    if (!shown) return std::make_unique<HeadlessHost>(session);
    return std::make_unique<WebHost>(session, session.machine().display(), &sound, pad.get());
  };
  // The console goes to the page's console and onto the text screen, which the canvas shows.
  const int code = RunGame(program, options, MachineOptionsFor(program, options, folders, clock, {}, true),
                           std::move(side), report);
  // Once the program has slept, the page calls its main no more: a return from it would end nothing. The end
  // comes from a timer of the page's, which takes it for the end: from within IndexedDB's answer to the save of a
  // file (a sleep too) it would be thrown at the page.
  emscripten_sleep(0);
  emscripten_force_exit(code);
  return code;
}

}  // namespace host
