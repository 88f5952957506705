#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace host {

// A small text file that the user gave the host: its text, or why there is none.
struct TextFile {
  std::optional<std::string> text;
  std::string error;     // "cannot read it: Permission denied", "not a regular file"...
  bool missing = false;  // there is no such file
};

// Reads the whole of `file`. Only a regular file is read, so a FIFO or a device neither blocks nor streams for
// ever, and none larger than `limit` bytes.
TextFile ReadTextFile(const std::filesystem::path& file, size_t limit);

}  // namespace host
