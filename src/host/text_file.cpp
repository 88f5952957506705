/*
 * Reads a regular file into memory in blocks, up to a size limit. The file is opened first and
 * checked through its descriptor, so the check and the reads concern the same file.
 */
#include "host/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace host {

TextFile ReadTextFile(const std::filesystem::path& file, size_t limit) {
  const auto fail = [](std::string why) { return TextFile{.text = {}, .error = std::move(why), .missing = false}; };
  const auto cannot = [&fail] { return fail("cannot read it: " + std::string(std::strerror(errno))); };
  // Without O_NONBLOCK the open of a FIFO would wait for a writer.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    TextFile none = cannot();
    // ENOTDIR counts as missing too: a parent in the path is not a directory.
    none.missing = errno == ENOENT || errno == ENOTDIR;
    return none;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  if (::fstat(fd, &status) != 0) return cannot();
  if (!S_ISREG(status.st_mode)) return fail("not a regular file");
  std::string text;
  char block[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return cannot();
    if (got == 0) return {.text = std::move(text), .error = {}};
    // Checked before the append, so a file of exactly `limit` bytes still passes.
    if (text.size() + size_t(got) > limit) return fail("larger than " + std::to_string(limit) + " bytes");
    text.append(block, size_t(got));
  }
}

}  // namespace host
