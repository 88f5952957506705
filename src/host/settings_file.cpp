#include "host/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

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

// Closes the file descriptor at the end of the scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Reads all of `fd` into `text`; answers the reason when it cannot.
std::string ReadAll(int fd, std::string& text) {
  std::array<char, 65536> buffer{};
  while (text.size() <= kLargestFile) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::strerror(errno);
    if (got == 0) return {};
    text.append(buffer.data(), size_t(got));
  }
  return "larger than a settings file can be (1 MiB)";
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
  size_t number = 0;
  for (size_t at = 0; at <= text.size(); ++number) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    line = line.substr(first, line.find_last_not_of(" \t") + 1 - first);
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
  // A FIFO opens at once, without a writer, and is then refused as the other files that are no settings.
  const Descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  const int openError = errno;
  if (fd.Get() < 0 && (openError == ENOENT || openError == ENOTDIR)) return {};
  const auto refuse = [&file](const std::string& why) {
    return ParseResult{.options = {}, .error = "the settings file " + Named(file) + ": " + why};
  };
  if (fd.Get() < 0) return refuse("cannot read it: " + std::string(std::strerror(openError)));
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) return refuse("cannot read it: " + std::string(std::strerror(errno)));
  if (!S_ISREG(status.st_mode)) return refuse("not a regular file");
  std::string text;
  const std::string why = ReadAll(fd.Get(), text);
  if (!why.empty()) return refuse(why);
  return ParseSettings(text, file);
}

}  // namespace host
