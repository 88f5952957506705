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

// Around a line and its = sign: the end of a line from a system that ends its lines with CR LF is one of them.
constexpr std::string_view kBlanks = " \t\r";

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
  // A name in any letter case, with blanks around its = sign, names the option; the value keeps its case.
  const size_t equals = line.find('=');
  std::string option(Trimmed(line.substr(0, equals), kBlanks));
  for (char& c : option) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const std::string_view only : kCommandLineOnly) {
    if (option == only) return refuse("--" + std::string(only) + " is for the command line, not a setting");
  }
  if (equals != std::string_view::npos) option += "=" + std::string(Trimmed(line.substr(equals + 1), kBlanks));
  return TakeHostOption(option, "", shown, options);
}

}  // namespace

std::filesystem::path SettingsPath(std::string_view configHome, std::string_view home) {
  if (std::filesystem::path(configHome).is_absolute()) return std::filesystem::path(configHome) / "zuba/zuba.conf";
  if (std::filesystem::path(home).is_absolute()) return std::filesystem::path(home) / ".config/zuba/zuba.conf";
  return {};
}

ParseResult ParseSettings(std::string_view text, const std::filesystem::path& file) {
  ParseResult result;
  // An editor's byte order mark is no part of the first line.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const std::vector<std::string_view> lines = Lines(text, kBlanks);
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
