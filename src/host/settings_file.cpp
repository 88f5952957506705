#include "host/settings_file.h"

#include <array>
#include <string>
#include <vector>

#include "host/text_file.h"
#include "host/user_text.h"

namespace host {
namespace {

// Far more than any settings file holds: what is larger is some other file, not to be read whole.
constexpr size_t kLargestFile = size_t{1} << 20;

// What a settings file cannot ask for: they end the program before it starts.
constexpr std::array<std::string_view, 2> kCommandLineOnly{"help", "version"};

std::string Named(const std::filesystem::path& file) { return Quoted(file.native()); }

// Puts one line of the file into the options; answers why not when it is not right.
std::string TakeLine(std::string_view line, Options& options) {
  // The quotes pass through Quoted unchanged, so the option table's own lines read as these.
  const std::string shown = "'" + std::string(line) + "'";
  const auto refuse = [&shown](const std::string& why) { return Quoted(shown) + ": " + why; };
  if (line.find('\0') != std::string_view::npos) return refuse("a NUL byte, which no setting holds");
  if (line.starts_with("--")) return refuse("no dashes in the settings file, as in " + Quoted(line.substr(2)));
  const std::string_view name = line.substr(0, line.find('='));
  for (const std::string_view only : kCommandLineOnly) {
    if (name == only) return refuse("--" + std::string(only) + " is for the command line, not a setting");
  }
  return TakeHostOption(line, "", shown, options);
}

}  // namespace

std::filesystem::path SettingsPath(std::string_view configHome, std::string_view home) {
  if (std::filesystem::path(configHome).is_absolute()) return std::filesystem::path(configHome) / "zuba/zuba.conf";
  if (!home.empty()) return std::filesystem::path(home) / ".config/zuba/zuba.conf";
  return {};
}

ParseResult ParseSettings(std::string_view text, const std::filesystem::path& file) {
  ParseResult result;
  // An editor's byte order mark is no part of the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::vector<std::string_view> lines = Lines(text, " \t");
  for (size_t number = 0; number < lines.size(); ++number) {
    const std::string_view line = lines[number];
    if (line.empty() || line.starts_with('#')) continue;
    const std::string error = TakeLine(line, result.options);
    if (!error.empty()) {
      result.error = Named(file) + ":" + std::to_string(number + 1) + ": " + error;
      return result;
    }
  }
  return result;
}

ParseResult ReadSettings(const std::filesystem::path& file) {
  if (file.empty()) return {};
  const TextFile read = ReadTextFile(file, kLargestFile);
  if (read.missing) return {};
  if (!read.text) return {.options = {}, .error = "the settings file " + Named(file) + ": " + read.error};
  return ParseSettings(*read.text, file);
}

}  // namespace host
