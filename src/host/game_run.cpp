#include "host/game_run.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/exit_codes.h"
#include "host/explanations.h"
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

// A file the run writes, and how the command line named it.
struct Output {
  std::string shown;
  FileIdentity file;
};

// Whether `file` is one of the game's own `name` in a folder of `folders`: there now, or where the game would make
// it (a name in another letter case is the same to DOS).
bool IsGameFile(const FileIdentity& file, std::string_view name, const pc::Dos& dos, const GameFolders& folders) {
  const std::optional<pc::Dos::Found> found = dos.Find(name);
  if (found && file == FileIdentity(found->path)) return true;
  if (Uppercase(file.Path().filename().native()) != name) return false;
  const std::filesystem::path folder = file.Path().parent_path();
  return folder == FileIdentity(folders.user).Path() ||
         (!folders.data.empty() && folder == FileIdentity(folders.data).Path());
}

// Whether the script that `options` replay is a recording that would not play out as it did on a run with
// `facts`, told to `report`: one that does not check out, one cut short unless --replay-cut takes it as it is,
// or one recorded on a run with other facts. A recording of an earlier version plays, after a line that says it.
bool ReplayRefused(std::string_view program, const Options& options, const std::vector<RecordedFact>& facts,
                   FailureReport& report) {
  const std::string replayed = "--keys=@" + Quoted(options.keysFile.native()) + ": ";
  const bool cut = options.recording == Recording::cut && !options.replayCut;
  if (options.recording == Recording::damaged || cut) {
    report.Tell(replayed + (cut ? "the recording ends without its closing line, as a crash or a kill leaves it: "
                                  "--replay-cut plays it up to its last whole line"
                                : options.recordingDamage));
    report.Tell(ExplainRefusal(Refusal::damagedRecording, program));
    return true;
  }
  if (const std::string differs = WhatDiffers(options.recordedWith, facts); !differs.empty()) {
    report.Tell(replayed + differs);
    report.Tell(ExplainRefusal(Refusal::recording, program));
    return true;
  }
  if (options.recording == Recording::unchecked) {
    TellUser(program, replayed + "a recording of an earlier version, which does not check itself: it plays as it "
                                 "is, though it may have been cut short or changed");
  }
  return false;
}

}  // namespace

std::string FilesInConflict(const Options& options, const pc::Dos& dos, const GameFolders& folders) {
  std::vector<Output> outputs;
  const auto add = [&outputs](std::string shown, const std::filesystem::path& file) {
    if (!file.empty()) outputs.push_back({std::move(shown) + Quoted(file.native()), FileIdentity(file)});
  };
  add("--trace=", options.trace);
  add("--wav=", options.wav);
  add("--record=", options.record);
  for (const Screenshot& screenshot : options.screenshots) {
    add("--screenshot=" + std::to_string(screenshot.timeMs) + ":", screenshot.file);
  }
  for (size_t at = 0; at < outputs.size(); ++at) {
    const Output& output = outputs[at];
    // A device or a pipe takes whatever is written to it, and loses no file.
    if (output.file.Special()) continue;
    for (size_t before = 0; before < at; ++before) {
      if (output.file == outputs[before].file) {
        return outputs[before].shown + " and " + output.shown + " are one file, which would keep neither";
      }
    }
    if (!options.keysFile.empty() && output.file == FileIdentity(options.keysFile)) {
      return output.shown + " is the script that --keys=@" + Quoted(options.keysFile.native()) +
             " plays, which it would write over";
    }
    for (const std::string_view name : kGameFiles) {
      if (!IsGameFile(output.file, name, dos, folders)) continue;
      return output.shown + " is " + std::string(name) + " of the game directory, " +
             (name == kScoresFile ? "where the game keeps its high scores" : "one of the game's data files");
    }
  }
  return {};
}

pc::MachineOptions MachineOptionsFor(const Program& program, const Options& options, const GameFolders& folders,
                                     pc::ClockMode clock, pc::ConsoleSink console, bool consoleOnScreen) {
  return {
      .profile = options.machine.value_or(program.defaultMachine),
      .clock = clock,
      .directory = folders.user,
      .dataDirectory = folders.data,
      .heapSize = options.heapSize,
      .commandTail = GameCommandTail(options, program.soundSwitches),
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

int RunGame(const Program& program, const Options& options, pc::MachineOptions machineOptions, HostSide side,
            FailureReport& report) {
  if (!options.screenshots.empty() && !side.writePicture) {
    report.Tell("--screenshot: this host cannot save pictures");
    return kUsageError;
  }
  // The files are on the account of the run from their first byte: the recording's header is written as it is
  // made.
  const HostFiles account;
  pc::Machine machine(std::move(machineOptions));
  const GameFolders folders{.user = machine.options().directory, .data = machine.options().dataDirectory};
  if (const std::string conflict = FilesInConflict(options, machine.dos(), folders); !conflict.empty()) {
    report.Tell(conflict);
    report.Tell(ExplainRefusal(Refusal::sameFile, program.name));
    return kUsageError;
  }
  const std::vector<RecordedFact> facts = FactsOfTheRun(program.name, machine, options);
  if (ReplayRefused(program.name, options, facts, report)) return kDataError;
  CaptureFiles files = OpenCaptureFiles(program.name, options, facts);
  if (!files.error.empty()) {
    std::fputs(files.error.c_str(), stderr);
    report.Keep(files.error);
    report.Tell(ExplainRefusal(Refusal::captureFile, program.name));
    return kUsageError;
  }
  // As the game will read them: DOS hands over no more of the command line than it holds.
  const std::vector<std::string_view> switches = Words(machine.dos().CommandTail());
  const std::string notice = SoundNotice(program.soundSwitches, switches, machine.options().profile, options.cards);
  if (!notice.empty()) TellUser(program.name, notice);
  for (const std::string& file : machine.dos().UsersFilesOverData()) {
    const std::string notice = PlayersFileNotice(file, folders);
    if (!notice.empty()) TellUser(program.name, notice);
  }
  if (files.trace) machine.SetTrace([&trace = *files.trace](std::string_view line) { trace.Write(line); });
  if (files.wav) side.sinks.insert(side.sinks.begin(), std::move(files.wav));
  SoundOutput sound(machine, std::move(side.sinks), options.volume);
  Session session(machine, options, program.name, files.recorder.get(), std::move(side.writePicture),
                  &sound.volume(), side.takeSignals);
  const std::unique_ptr<Host> host = side.makeHost(session, sound);
  SoundingHost sounding(*host, sound);
  machine.SetHost(&sounding);
  const int code = pc::RunProgram(program.body);
  if (const pc::ProgramEnd& end = pc::LastProgramEnd(); end.error) {
    report.Keep(pc::ErrorReport(end));
    const FileOnDisk file = end.file ? LookAt(machine.dos(), end.file->name) : FileOnDisk{};
    report.Tell(ExplainRunError(end, file, folders, machine.options().heapSize));
  }
  sound.Finish();
  host->AtEnd(code);
  machine.SetHost(nullptr);
  if (files.trace) files.trace->Close();
  if (files.recorder) files.recorder->Close();
  return account.ExitCode(code);
}

}  // namespace host
