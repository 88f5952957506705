#include "host/game_run.h"

#include <cstdio>
#include <utility>

#include "host/exit_codes.h"
#include "host/user_text.h"
#include "pc/runtime.h"

namespace host {
namespace {

// None of the files, for one of them that cannot be made.
CaptureFiles CannotWrite(std::string_view program, std::string_view option, const std::filesystem::path& file,
                         const std::string& error) {
  CaptureFiles none;
  none.error = std::string(program) + ": " + std::string(option) + "=" + Quoted(file.native()) +
               ": cannot write it: " + error + "\n";
  return none;
}

}  // namespace

pc::MachineOptions MachineOptionsFor(const Program& program, const Options& options, const GameFolders& folders,
                                     pc::ClockMode clock, pc::ConsoleSink console, bool consoleOnScreen) {
  return {
      .profile = options.machine.value_or(program.defaultMachine),
      .clock = clock,
      .directory = folders.user,
      .dataDirectory = folders.data,
      .heapSize = options.heapSize,
      .commandTail = options.commandTail,
      .console = std::move(console),
      .cards = options.cards,
      .adapter = options.adapter,
      .consoleOnScreen = consoleOnScreen,
  };
}

CaptureFiles OpenCaptureFiles(std::string_view program, const Options& options,
                              const std::vector<RecordedFact>& facts) {
  CaptureFiles files;
  if (!options.record.empty()) {
    files.recorder = std::make_unique<Recorder>(program, options.record, facts);
    if (!files.recorder->OpenError().empty()) {
      return CannotWrite(program, "--record", options.record, files.recorder->OpenError());
    }
  }
  if (!options.trace.empty()) {
    files.trace = std::make_unique<OutputFile>(program, "the trace", options.trace);
    if (!files.trace->OpenError().empty()) {
      return CannotWrite(program, "--trace", options.trace, files.trace->OpenError());
    }
  }
  if (!options.wav.empty()) {
    files.wav = std::make_unique<WavFile>(program, options.wav);
    if (!files.wav->OpenError().empty()) return CannotWrite(program, "--wav", options.wav, files.wav->OpenError());
  }
  return files;
}

int RunGame(const Program& program, const Options& options, pc::MachineOptions machineOptions, HostSide side) {
  const std::string name(program.name);
  if (!options.screenshots.empty() && !side.writePicture) {
    std::fprintf(stderr, "%s: --screenshot: this host cannot save pictures\n", name.c_str());
    return kUsageError;
  }
  pc::Machine machine(std::move(machineOptions));
  const std::vector<RecordedFact> facts = FactsOfTheRun(program.name, machine, options);
  if (!options.recordedWith.empty()) {
    const std::string differs = WhatDiffers(options.recordedWith, facts);
    if (!differs.empty()) {
      std::fprintf(stderr, "%s: --keys=@%s: %s\n", name.c_str(), Quoted(options.keysFile.native()).c_str(),
                   differs.c_str());
      return kDataError;
    }
  }
  CaptureFiles files = OpenCaptureFiles(program.name, options, facts);
  if (!files.error.empty()) {
    std::fputs(files.error.c_str(), stderr);
    return kUsageError;
  }
  const HostFiles account;
  if (files.trace) machine.SetTrace([&trace = *files.trace](std::string_view line) { trace.Write(line); });
  if (files.wav) side.sinks.insert(side.sinks.begin(), std::move(files.wav));
  SoundOutput sound(machine, std::move(side.sinks), options.volume);
  Session session(machine, options, program.name, files.recorder.get(), std::move(side.writePicture),
                  &sound.volume());
  const std::unique_ptr<Host> host = side.makeHost(session, sound);
  SoundingHost sounding(*host, sound);
  machine.SetHost(&sounding);
  const int code = pc::RunProgram(program.body);
  sound.Finish();
  host->AtEnd(code);
  machine.SetHost(nullptr);
  if (files.trace) files.trace->Close();
  return account.ExitCode(code);
}

}  // namespace host
