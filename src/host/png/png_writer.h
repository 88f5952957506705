#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/display.h"

namespace host {

// Saves `raster` dot for dot as an RGB PNG at `path`, replacing what is there. Answers an empty string, or
// why the file could not be written.
std::string WritePng(const std::filesystem::path& path, const pc::Raster& raster);

// A picture to be saved under a numbered name: STEM0001, STEM0002... followed by `suffix` and ".PNG".
struct NumberedPicture {
  std::string_view suffix;
  const pc::Raster& raster;
};
// Saves `pictures` in `directory` under the first number at which none of their names is taken, and never
// overwrites a file. Answers the paths taken, in the order of the pictures, or the error (and saves none then).
struct SavedPngs {
  std::vector<std::filesystem::path> paths;  // empty when nothing was saved
  std::string error;
};
SavedPngs SaveNewPngs(const std::filesystem::path& directory, std::string_view stem,
                      std::span<const NumberedPicture> pictures);

}  // namespace host
