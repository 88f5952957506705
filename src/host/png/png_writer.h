#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "pc/display.h"

namespace host {

// Saves `raster` dot for dot as an RGB PNG at `path`, replacing what is there. Answers an empty string, or
// why the file could not be written.
std::string WritePng(const std::filesystem::path& path, const pc::Raster& raster);

// Saves `raster` in `directory` under the first of STEM0001.PNG, STEM0002.PNG... that is not taken; never
// overwrites a file. Answers the name taken, or the error.
struct SavedPng {
  std::filesystem::path path;  // empty when nothing was saved
  std::string error;
};
SavedPng SaveNewPng(const std::filesystem::path& directory, std::string_view stem, const pc::Raster& raster);

}  // namespace host
