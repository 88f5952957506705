#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace host {

// Keys typed somewhere other than a host's own window, such as the terminal that the program was started from.
class KeySource {
 public:
  virtual ~KeySource() = default;

  // At every poll of the host: the source puts itself right after whatever has happened to it meanwhile.
  virtual void Poll() = 0;
  // The keys that have come, without waiting, as BIOS keyboard words in the order they were typed.
  virtual std::vector<uint16_t> Read() = 0;
  // Waits until a key comes, a signal arrives, or `longest` has passed.
  virtual void Wait(std::chrono::microseconds longest) = 0;
};

}  // namespace host
