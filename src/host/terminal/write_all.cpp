/*
 * Repeats write() from the first unsent byte: 10 bytes of which 4 are taken leave 6 for the next
 * call.
 */
#include "host/terminal/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace host {

size_t WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  return done;
}

}  // namespace host
