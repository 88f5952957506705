#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/command_line.h"
#include "pc/dos.h"
#include "pc/runtime.h"

// The lines in plain words that the host adds to what the program tells: after what ends a run that failed, what
// was wrong, with which file in which folder, and what to do about it; and at the start, which of the player's
// files take the place of the game's own.
namespace host {

// What the host finds on the disk, once the run is over, of the file that a run-time error was about.
struct FileOnDisk {
  std::filesystem::path path;  // where the program's name for it leads; empty where neither folder has it
  bool inData = false;         // the data folder's, one of the files that came with the game
  bool overData = false;       // the user's, found in place of one of the data folder's
  bool regular = false;        // a file, not a folder, a device or a pipe
  uintmax_t size = 0;
  bool readOnly = false;  // without write permission for anyone: DOS's read-only attribute
  bool mayRead = false;   // this process may read it
  bool mayWrite = false;  // and write it
};
// Where the DOS of the run finds `name`, and what is there.
FileOnDisk LookAt(const pc::Dos& dos, std::string_view name);

// The line for a run that `end` ended with a run-time error, about `file` when it was a file's (unused for the
// others), for a program of game `folders` with a heap of `heapSize` bytes; empty for an end without one.
std::string ExplainRunError(const pc::ProgramEnd& end, const FileOnDisk& file, const GameFolders& folders,
                            uint32_t heapSize);

// The line that tells that `name`, a file of the user's folder of `folders`, is used in place of the data folder's
// file of that name; empty for those that belong in the user's folder, SCORES.DAT and the screenshots.
std::string PlayersFileNotice(std::string_view name, const GameFolders& folders);

// The refusals of the host, which end a run before the program starts.
enum class Refusal : uint8_t {
  commandLine,       // a host option that is not right
  settingsFile,      // a line of the settings file that is not right, or the file cannot be read
  gameFolder,        // the player's folder cannot be made
  noWindow,          // --video=sdl without a window to be had
  noTerminal,        // --video=terminal without a terminal on standard output
  noSound,           // --audio=sdl without an audio device
  recording,         // a recording replayed on a run with other facts than its own
  damagedRecording,  // a recording that does not check out, or was cut short
  captureFile,       // a file for --trace, --wav or --record cannot be made
  sameFile,          // two files the run writes are one, or one is a file of the game directory or the replay's
};
// The line after the one that says what `refusal` found wrong with a run of `program`; `file` is the settings file.
std::string ExplainRefusal(Refusal refusal, std::string_view program, const std::filesystem::path& file = {});

}  // namespace host
