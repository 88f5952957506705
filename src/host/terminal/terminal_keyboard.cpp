#include "host/terminal/terminal_keyboard.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>

namespace host {
namespace {

using std::chrono::steady_clock;

timespec TimeSpec(std::chrono::microseconds duration) {
  const int64_t us = std::max<int64_t>(duration.count(), 0);
  return {time_t(us / 1'000'000), long(us % 1'000'000 * 1000)};
}

}  // namespace

void TerminalKeyboard::Read(Decoded& out) {
  std::array<uint8_t, 256> bytes{};
  while (input_ >= 0) {
    pollfd ready{input_, POLLIN, 0};
    if (::poll(&ready, 1, 0) <= 0 || (ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) break;
    const ssize_t n = ::read(input_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    if (n <= 0) {
      input_ = -1;  // the terminal has gone: no more keys will come
      break;
    }
    decoder_.Feed(std::span(bytes.data(), size_t(n)), steady_clock::now(), out);
  }
  decoder_.Expire(steady_clock::now(), out);
}

bool TerminalKeyboard::Wait(std::chrono::microseconds longest) const {
  bool escape = false;
  if (const auto deadline = decoder_.Deadline()) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(*deadline - steady_clock::now());
    escape = left <= longest;
    longest = std::min(longest, left);
  }
  // ppoll, unlike a sleep, comes back at once for a signal (a quit, a stop, a new window size).
  const timespec timeout = TimeSpec(longest);
  pollfd ready{input_, POLLIN, 0};
  return ::ppoll(input_ >= 0 ? &ready : nullptr, input_ >= 0 ? 1 : 0, &timeout, nullptr) > 0 || escape;
}

}  // namespace host
