#pragma once

#include <chrono>
#include <cstdint>

#include "host/host.h"
#include "host/session.h"

namespace host {

// Shows nothing and takes no input but the script: for tests and benchmarks. The script is all the input
// there will ever be, so without --quit-after the program is asked to end a second after the last scripted key
// or screenshot.
class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(Session& session);

  void Poll() override;
  void Sleep(std::chrono::microseconds duration) override;

  static constexpr uint64_t kLingerMs = 1000;

 private:
  Session& session_;
};

}  // namespace host
