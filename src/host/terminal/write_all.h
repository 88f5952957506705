#pragma once

#include <cstddef>
#include <string_view>

namespace host {

// Writes `bytes` to the descriptor `fd`, going on after an interrupted or a short write, and answers how many
// went; fewer than all when the descriptor failed. Async-signal-safe: a signal handler may call it.
size_t WriteAll(int fd, std::string_view bytes);

}  // namespace host
