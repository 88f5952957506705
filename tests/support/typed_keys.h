#pragma once

#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/key_source.h"

namespace test {

// The keys of a terminal beside a host's window, as the test types them.
class TypedKeys : public host::KeySource {
 public:
  void Poll() override {}
  std::vector<uint16_t> Read() override { return std::exchange(typed, {}); }
  void Wait(std::chrono::microseconds) override {}

  std::vector<uint16_t> typed;
};

}  // namespace test
