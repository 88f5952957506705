#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace host {

// The whole of a small text file that the user gave the host. Only a regular file is read, so a FIFO or a device
// neither blocks nor streams for ever, and none larger than `limit` bytes; else nothing, and `error` says why
// ("No such file or directory", "not a regular file"...).
std::optional<std::string> ReadTextFile(const std::filesystem::path& file, size_t limit, std::string& error);

}  // namespace host
