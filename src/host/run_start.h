#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "host/command_line.h"
#include "host/failure_report.h"

// The start of a run: what it is asked to do, by the settings file and the command line, and the folders of its
// game directory.
namespace host {

// The environment variables a run reads: the process's, or a test's. Empty for one that is not set.
using Environment = std::function<std::string_view(const char* name)>;
Environment ProcessEnvironment();

// What the settings file and the command line ask of a run of `program`: to go on with `options`, or to end at
// once with `exitCode` after `message`, which is for standard output when the code is 0 (the help, the version)
// and else the line for standard error that says what is not right.
struct OptionsRead {
  Options options;
  std::optional<int> exitCode;
  std::string message;
  std::string explanation;  // for a message of what is not right, what to do about it
};
OptionsRead ReadOptions(std::string_view program, std::span<const std::string_view> arguments,
                        const Environment& environment);
// Tells what ends a run at once by `read`: the help or the version on standard output, or what is not right and
// what to do about it to `report`. Answers the code the run ends with; none for a run that goes on.
std::optional<int> EndAtOnce(const OptionsRead& read, FailureReport& report);

// The folders of the game directory: --dir's one folder, else the user's folder, made if it is not there yet,
// over the data files that came with `executable`. Or the line for the user when the user's folder cannot be
// made.
std::variant<GameFolders, std::string> MakeGameFolders(std::string_view program, const Options& options,
                                                       const std::filesystem::path& executable,
                                                       const Environment& environment);

// Where a run without --dir plays when neither XDG_DATA_HOME nor HOME gives the player's folder: the line for
// the user that says why and that it is the working directory. Empty when there is a player's folder.
std::string PlaceWithoutPlayersFolder(std::string_view program, const Options& options,
                                     const Environment& environment);

// Both, with what ends the run at once told on the standard streams and to `report`: the run's options and
// folders, or the code it ends with.
struct RunStart {
  Options options;
  GameFolders folders;
};
std::variant<RunStart, int> StartRun(std::string_view program, std::span<const std::string_view> arguments,
                                     const std::filesystem::path& executable, const Environment& environment,
                                     FailureReport& report);

}  // namespace host
