/*
 * Takes a run from its command line to its exit code. Run reads the settings and the arguments,
 * picks folders, video, clock, sound and gamepad, builds the machine and the host that shows it,
 * and lets the program play through them. The parts hold references and raw pointers to each
 * other, so the order of the locals matters: the SDL library, the console and the recorder stand
 * before those that are given them. A failure that ends the run before the program starts is told
 * on stderr and answered with one of the host's own codes.
 */
#include "host/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/command_line.h"
#include "host/headless/headless_host.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_gamepad.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/sdl_library.h"
#include "host/recorder.h"
#include "host/session.h"
#include "host/settings_file.h"
#include "host/sound_output.h"
#include "host/terminal/terminal_console.h"
#include "host/terminal/terminal_host.h"
#include "host/video_choice.h"
#include "host/wav_file.h"
#include "pc/machine.h"
#include "pc/runtime.h"

namespace host {
namespace {

// Also the answer when --record, --trace or --wav names a file that cannot be made (CannotWrite).
constexpr int kUsageError = 64;
// For a video or an audio device that was asked for by name and cannot be had.
constexpr int kUnavailable = 69;
// For a replay whose recorded facts do not match this run.
constexpr int kRecordingDiffers = 65;

// Unset and empty come out the same. The view points into the environment and is no copy.
std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A standard stream that came closed (`>&-`) gets /dev/null before anything is opened: else the first file
// opened would take its number, and the console lines or the host's messages would go into that file.
void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // The lowest free number is this one, as those below it are open by now.
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/dev/null", O_RDWR);
  }
}

// Console text for a terminal is shown as the PC would show it; into a file or a pipe it goes byte for byte.
pc::ConsoleSink ConsoleSinkFor(std::optional<TerminalConsole>& terminal) {
  if (!terminal) return {};
  // The sink keeps a reference to the optional, so the optional must outlive the machine that is
  // given the sink.
  return [&terminal](std::string_view text) { return terminal->Write(text); };
}

// A file of the host's that cannot even be made ends the run before the program starts.
int CannotWrite(const std::string& program, std::string_view option, const std::filesystem::path& file,
                const std::string& error) {
  std::fprintf(stderr, "%s: %.*s=%s: cannot write it: %s\n", program.c_str(), int(option.size()), option.data(),
               Quoted(file.native()).c_str(), error.c_str());
  return kUsageError;
}

// The folders of the DOS directory: --dir's one folder, else the user's folder, made if it is not there yet, over
// the data files installed beside the executable. None when the user's folder cannot be made, which is told.
std::optional<GameFolders> FoldersFor(const Options& options, const std::string& program) {
  // A folder given with --dir is not created here, and no data folder is set beneath it.
  if (!options.directory.empty()) return GameFolders{.user = options.directory};
  std::error_code error;
  const GameFolders folders = DefaultGameFolders(std::filesystem::read_symlink("/proc/self/exe", error),
                                                 Environment("XDG_DATA_HOME"), Environment("HOME"));
  // This call sets `error` anew, so a /proc/self/exe that could not be read does not count as a
  // failure here. A folder that is already there is no error either.
  std::filesystem::create_directories(folders.user, error);
  if (!error) return folders;
  std::fprintf(stderr, "%s: cannot make the game directory %s: %s\n", program.c_str(),
               Quoted(folders.user.native()).c_str(), error.message().c_str());
  return std::nullopt;
}

}  // namespace

int Run(int argc, char** argv, const Program& program) {
  OpenClosedStandardStreams();
  const std::string name(program.name);
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const std::filesystem::path settingsFile = SettingsPath(Environment("XDG_CONFIG_HOME"), Environment("HOME"));
  ParseResult parsed = ReadSettings(settingsFile);
  // The arguments are parsed on top of what the settings file set. An error in that file skips
  // them and is told below just like one of theirs.
  if (parsed.error.empty()) parsed = ParseCommandLine(arguments, std::move(parsed.options));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), parsed.error.c_str());
    return kUsageError;
  }
  const Options& options = parsed.options;
  if (options.help) {
    std::fputs(HostHelp(program.name, settingsFile).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s %s\n", name.c_str(), ZUBA_VERSION);
    return 0;
  }
  // Help and version have returned by now, so asking for them does not make the user's folder.
  const std::optional<GameFolders> folders = FoldersFor(options, name);
  if (!folders) return HostFiles::kWriteFailed;

  const Surroundings surroundings{
      .displaySet = !Environment("DISPLAY").empty() || !Environment("WAYLAND_DISPLAY").empty() ||
                    !Environment("SDL_VIDEODRIVER").empty(),
      .outputIsTerminal = isatty(STDOUT_FILENO) == 1,
  };
  // Declared before audio, pad and host, which are given it, so that it is destroyed after them.
  SdlLibrary sdl;
  std::string windowError = "there is no display (DISPLAY is not set)";
  const std::optional<Video> video = ChooseVideo(options.video, surroundings, [&] {
    windowError = sdl.StartVideo();
    return windowError.empty();
  });
  if (!video) {
    const std::string why = options.video == Video::sdl ? "no window can be opened: " + windowError
                                                        : "standard output is not a terminal";
    std::fprintf(stderr, "%s: %s\n", name.c_str(), why.c_str());
    return kUnavailable;
  }
  // Sound asked for on SDL's device puts even a run without video on the real clock; without that
  // wish such a run goes fast. A clock set in the options beats both.
  const pc::ClockMode clock = options.clock.value_or(
      *video == Video::none && options.audio != Audio::sdl ? pc::ClockMode::fast : pc::ClockMode::real);
  std::unique_ptr<SdlAudio> audio;
  if (OpensAudioDevice(options.audio, *video, clock)) {
    audio = std::make_unique<SdlAudio>(sdl);
    // A device asked for by name must open or the run ends. One that automatic chose may fail:
    // audio becomes null and the game plays on without it.
    if (!audio->Opened()) {
      if (options.audio == Audio::sdl) {
        std::fprintf(stderr, "%s: no sound can be played: %s\n", name.c_str(), audio->Error().c_str());
        return kUnavailable;
      }
      std::fprintf(stderr, "%s: the game goes on without sound: %s\n", name.c_str(), audio->Error().c_str());
      audio.reset();
    }
  }

  std::optional<SdlGamepad> pad;
  if (OpensGamepad(options, *video)) pad.emplace(sdl);
  SdlGamepad* const padInUse = pad ? &*pad : nullptr;

  std::optional<TerminalConsole> terminalConsole;
  if (surroundings.outputIsTerminal) terminalConsole.emplace(STDOUT_FILENO);
  pc::Machine machine({
      .profile = options.machine.value_or(program.defaultMachine),
      .clock = clock,
      .directory = folders->user,
      .dataDirectory = folders->data,
      .heapSize = options.heapSize,
      .commandTail = options.commandTail,
      .console = ConsoleSinkFor(terminalConsole),
      .cards = options.cards,
      .adapter = options.adapter,
      .consoleOnScreen = !terminalConsole,
  });
  // Taken from the finished machine, so the program's default machine is recorded and compared
  // where the options name none.
  const std::vector<RecordedFact> facts = FactsOfTheRun(program.name, machine, options);
  // Checked before the recorder is made, since opening empties the file that --record names; a
  // replay turned away here leaves that file as it was.
  if (!options.recordedWith.empty()) {
    const std::string differs = WhatDiffers(options.recordedWith, facts);
    if (!differs.empty()) {
      std::fprintf(stderr, "%s: --keys=@%s: %s\n", name.c_str(), Quoted(options.keysFile.native()).c_str(),
                   differs.c_str());
      return kRecordingDiffers;
    }
  }
  std::optional<Recorder> recorder;
  if (!options.record.empty()) {
    recorder.emplace(program.name, options.record, facts);
    if (!recorder->OpenError().empty()) return CannotWrite(name, "--record", options.record, recorder->OpenError());
  }
  Recorder* const recording = recorder ? &*recorder : nullptr;
  std::unique_ptr<pc::Host> host;
  // Borrowed from `host`, which owns it; null unless a window shows the game, so that AtEnd is
  // called for a window alone.
  SdlHost* window = nullptr;
  switch (*video) {
    case Video::sdl:
      host = std::make_unique<SdlHost>(machine, machine.display(), options, program.name, sdl, padInUse,
                                       audio.get(), recording);
      window = static_cast<SdlHost*>(host.get());
      break;
    case Video::terminal: {
      const std::string_view term = Environment("TERM");
      host = std::make_unique<TerminalHost>(
          machine, machine.display(), options, program.name,
          TerminalSetup{.colors = options.colors.value_or(DetectColorMode(Environment("COLORTERM"), term)),
                        .askForSynchronizedOutput = term != "linux" && term != "dumb",
                        .pad = padInUse,
                        .recorder = recording});
      break;
    }
    // ChooseVideo does not answer automatic; its label only completes the switch.
    case Video::none:
    case Video::automatic:
      host = std::make_unique<HeadlessHost>(machine, options, program.name, recording);
      break;
  }
  // Made before the trace and the WAV file, so that it outlives them and their failures while the
  // program runs reach the exit code.
  const HostFiles files;
  std::optional<OutputFile> trace;
  if (!options.trace.empty()) {
    trace.emplace(program.name, "the trace", options.trace);
    if (!trace->OpenError().empty()) return CannotWrite(name, "--trace", options.trace, trace->OpenError());
    machine.SetTrace([&trace](std::string_view line) { trace->Write(line); });
  }
  std::unique_ptr<WavFile> wav;
  if (!options.wav.empty()) {
    wav = std::make_unique<WavFile>(program.name, options.wav);
    if (!wav->OpenError().empty()) return CannotWrite(name, "--wav", options.wav, wav->OpenError());
  }
  // Moving the pointer does not move the device, so the audio.get() that SdlHost was given still
  // points at it while `sound` keeps it.
  SoundOutput sound(machine, std::move(wav), std::move(audio));
  SoundingHost sounding(*host, sound);
  machine.SetHost(&sounding);
  const int code = pc::RunProgram(program.body);
  sound.Finish();
  if (window != nullptr) window->AtEnd(code);
  // `sounding` is destroyed before the machine, so the machine has to let go of it first.
  machine.SetHost(nullptr);
  // Closing writes the last held-back block, which can still fail, so it comes before ExitCode: a
  // program code of 0 then becomes 74.
  if (trace) trace->Close();
  return files.ExitCode(code);
}

}  // namespace host
