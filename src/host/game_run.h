#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "host/failure_report.h"
#include "host/game_switches.h"
#include "host/host.h"
#include "host/output_file.h"
#include "host/recorder.h"
#include "host/session.h"
#include "host/sound_output.h"
#include "host/sound_sink.h"
#include "host/wav_file.h"
#include "pc/machine.h"
#include "pc/profile.h"

// A run of one of the programs, whatever host shows it: its machine, the files it writes for the user, its
// session and its sound, around the program from its start to its end.
namespace host {

// One of the two programs, as the host starts it.
struct Program {
  std::string_view name;
  pc::Profile defaultMachine;
  void (*body)();  // the program from its first module initialisation to its end
  SoundSwitchReader soundSwitches;  // what its switches ask of the sound; none when no switch chooses it
};

// The machine that a run of `program` is made with for `options`. `console` shows the program's console lines
// (unset: standard output, byte for byte); `consoleOnScreen` writes them onto the text screen as well.
pc::MachineOptions MachineOptionsFor(const Program& program, const Options& options, const GameFolders& folders,
                                     pc::ClockMode clock, pc::ConsoleSink console, bool consoleOnScreen);

// The files a run writes for the user that are opened before the program starts: the recording of its input,
// the trace and the sound. When one cannot even be made, `error` is the line for the user.
struct CaptureFiles {
  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<OutputFile> trace;
  std::unique_ptr<WavFile> wav;
  std::string error;
};
// `facts` head the recording.
CaptureFiles OpenCaptureFiles(std::string_view program, const Options& options,
                              const std::vector<RecordedFact>& facts);

// The line that refuses the files that `options` ask the run to write, or empty when none is in the way of
// another: two of them (the trace, the WAV file, the recording, the screenshots) that are one file by whatever
// path, one that is the script that --keys=@FILE plays, or one that is SCORES.DAT or a data file of the game
// directory of `folders`, where `dos` finds them or would make them.
std::string FilesInConflict(const Options& options, const pc::Dos& dos, const GameFolders& folders);

// Makes the host that shows a run, around its session and its sound.
using HostMaker = std::function<std::unique_ptr<Host>(Session& session, SoundOutput& sound)>;

// What the host side brings to a run.
struct HostSide {
  std::vector<std::unique_ptr<SoundSink>> sinks;  // where the sound plays, besides the file of --wav
  PictureWriter writePicture;                     // how screenshots are saved; a run without it takes none
  HostMaker makeHost;
  bool takeSignals = true;  // whether the quit signals of the process are the run's (Session)
};

// Runs `program` on a machine made with `machineOptions`, shown by the host that `side` makes, after a line on
// standard error when its switches and the machine's sound do not agree (SoundNotice), and answers the code the
// run ends with: the program's, or kDataError when the recording that `options` replay was made on a machine with
// other facts, kUsageError when files for the user are in conflict (FilesInConflict) or one cannot be made or a
// screenshot cannot be taken, HostFiles::kWriteFailed when one could not be saved. What ends it before the
// program starts, and what a run-time error that ends the program was about, go to `report`; the files of the
// user's folder that are used in place of the ones that came with the game are told on standard error as it
// starts.
int RunGame(const Program& program, const Options& options, pc::MachineOptions machineOptions, HostSide side,
            FailureReport& report);

}  // namespace host
