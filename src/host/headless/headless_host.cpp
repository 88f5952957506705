#include "host/headless/headless_host.h"

#include <algorithm>
#include <thread>

namespace host {

HeadlessHost::HeadlessHost(pc::Machine& machine, const Options& options, std::string_view program)
    : session_(machine, options, program) {
  // A run without a quit time ends a while after the last scripted thing; the sum must not wrap past the latest
  // time there is.
  if (!options.quitAfterMs) {
    const uint64_t quitMs = std::min(session_.LastScriptedMs(), kLatestMs - kLingerMs) + kLingerMs;
    machine.At(quitMs * 1000, [this] { session_.Quit(); });
  }
}

void HeadlessHost::Poll() { session_.Poll(); }

void HeadlessHost::Sleep(std::chrono::microseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace host
