#pragma once

#include <filesystem>
#include <string_view>

#include "host/command_line.h"

namespace host {

// The settings file: zuba/zuba.conf in `configHome` (XDG_CONFIG_HOME, taken when it is an absolute path), else in
// `home`/.config (taken when it is an absolute path too); none (empty) when neither gives a folder.
std::filesystem::path SettingsPath(std::string_view configHome, std::string_view home);

// The host options of a settings file's `text`: one a line, written as on the command line without the "--"
// ("machine=ega", "fullscreen"), blank lines and lines that start with # aside, spaces and tabs around a line
// aside. A line that is not right is the error, which names `file`, the line's number and the line.
ParseResult ParseSettings(std::string_view text, const std::filesystem::path& file);

// The settings of `file`: none when there is no such file (or no path at all); an error naming it when it cannot
// be read, is no regular file or is too large to be one.
ParseResult ReadSettings(const std::filesystem::path& file);

}  // namespace host
