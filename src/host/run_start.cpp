/*
 * Turns a program name, its arguments and an environment lookup into the options and folders of a
 * run, or into the code it ends with. StartRun takes the steps in order: options come first,
 * because a directory among them decides whether a user folder has to be made, and a run that ends
 * at once does so before any folder is created. The functions that find a problem only return its
 * text; EndAtOnce and StartRun write it to the standard streams and pass failures to the report.
 */
#include "host/run_start.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "host/exit_codes.h"
#include "host/explanations.h"
#include "host/output_file.h"
#include "host/settings_file.h"
#include "host/user_text.h"

namespace host {

Environment ProcessEnvironment() {
  return [](const char* name) -> std::string_view {
    const char* value = std::getenv(name);
    // A string_view must not be built from a null pointer, so an unset variable reads as empty,
    // the same as one set to nothing. Otherwise the view points into the process's environment and
    // lasts only until that variable changes.
    return value != nullptr ? value : "";
  };
}

OptionsRead ReadOptions(std::string_view program, std::span<const std::string_view> arguments,
                        const Environment& environment) {
  const std::filesystem::path settingsFile = SettingsPath(environment("XDG_CONFIG_HOME"), environment("HOME"));
  ParseResult parsed = ReadSettings(settingsFile);
  const bool settingsRight = parsed.error.empty();
  // The arguments are parsed starting from the options of the settings file, and not at all when
  // that file was refused. Its error then stands, even if the arguments ask for help, and
  // settingsRight tells below which refusal to explain.
  if (settingsRight) parsed = ParseCommandLine(arguments, std::move(parsed.options));
  OptionsRead read{.options = std::move(parsed.options), .exitCode = {}, .message = {}, .explanation = {}};
  if (!parsed.error.empty()) {
    read.exitCode = kUsageError;
    read.message = std::string(program) + ": " + parsed.error + "\n";
    read.explanation =
        ExplainRefusal(settingsRight ? Refusal::commandLine : Refusal::settingsFile, program, settingsFile);
  } else if (read.options.help) {
    read.exitCode = 0;
    read.message = HostHelp(program, settingsFile);
  } else if (read.options.version) {
    read.exitCode = 0;
    read.message = std::string(program) + " " ZUBA_VERSION "\n";
  }
  return read;
}

std::variant<GameFolders, std::string> MakeGameFolders(std::string_view program, const Options& options,
                                                       const std::filesystem::path& executable,
                                                       const Environment& environment) {
  if (!options.directory.empty()) return GameFolders{.user = options.directory};
  const GameFolders folders = DefaultGameFolders(executable, environment("XDG_DATA_HOME"), environment("HOME"));
  std::error_code error;
  // A folder that is already there is no error, so a second run passes here as the first did.
  std::filesystem::create_directories(folders.user, error);
  if (!error) return folders;
  return std::string(program) + ": cannot make the game directory " + Quoted(folders.user.native()) + ": " +
         error.message() + "\n";
}

std::string PlaceWithoutPlayersFolder(std::string_view program, const Options& options,
                                     const Environment& environment) {
  const std::string_view dataHome = environment("XDG_DATA_HOME");
  const std::string_view home = environment("HOME");
  if (!options.directory.empty() || PlayersFolder(dataHome, home)) return {};
  const std::string named = "HOME '" + Quoted(home) + "'";
  // Reached only when PlayersFolder found nothing, so the last reason is what remains once HOME is
  // set and absolute: "games" is told as not absolute, "/nowhere" as not there.
  const std::string why = home.empty()                                     ? "HOME is not set"
                          : !std::filesystem::path(home).is_absolute() ? named + " is not an absolute path"
                                                                       : named + " is not a folder that is there";
  const std::string data = dataHome.empty() ? "XDG_DATA_HOME is not set"
                                            : "XDG_DATA_HOME '" + Quoted(dataHome) + "' is not an absolute path";
  std::error_code error;
  const std::filesystem::path here = std::filesystem::current_path(error);
  return std::string(program) + ": there is no folder for the player's files, as " + why + " and " + data +
         ": the game plays in the working directory " + Quoted((error ? std::filesystem::path(".") : here).native()) +
         " and keeps SCORES.DAT there (--dir=DIR names another folder)\n";
}

std::optional<int> EndAtOnce(const OptionsRead& read, FailureReport& report) {
  // Tests whether there is a code, not its value: the help's 0 ends the run too.
  if (!read.exitCode) return std::nullopt;
  std::fputs(read.message.c_str(), *read.exitCode == 0 ? stdout : stderr);
  if (*read.exitCode != 0) {
    report.Keep(read.message);
    report.Tell(read.explanation);
  }
  return read.exitCode;
}

std::variant<RunStart, int> StartRun(std::string_view program, std::span<const std::string_view> arguments,
                                     const std::filesystem::path& executable, const Environment& environment,
                                     FailureReport& report) {
  OptionsRead read = ReadOptions(program, arguments, environment);
  if (const std::optional<int> code = EndAtOnce(read, report)) return *code;
  auto folders = MakeGameFolders(program, read.options, executable, environment);
  if (const auto* error = std::get_if<std::string>(&folders)) {
    std::fputs(error->c_str(), stderr);
    report.Keep(*error);
    report.Tell(ExplainRefusal(Refusal::gameFolder, program));
    return HostFiles::kWriteFailed;
  }
  const std::string place = PlaceWithoutPlayersFolder(program, read.options, environment);
  // Empty when there is a player's folder, and then nothing is written. The line is a notice, not
  // a failure: the run goes on and the report is not told.
  std::fputs(place.c_str(), stderr);
  return RunStart{.options = std::move(read.options), .folders = std::get<GameFolders>(std::move(folders))};
}

}  // namespace host
