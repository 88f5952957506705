#include "host/headless/headless_host.h"

#include <algorithm>
#include <thread>

namespace host {

HeadlessHost::HeadlessHost(Session& session) : session_(session) {
  // A run without a quit time ends a while after the last scripted thing; the sum must not wrap past the latest
  // time there is.
  if (!session_.options().quitAtUs) {
    const uint64_t quitUs = std::min(session_.LastScriptedUs(), (kLatestMs - kLingerMs) * 1000) + kLingerMs * 1000;
    session_.QuitAt(quitUs);
  }
}

void HeadlessHost::Poll() { session_.Poll(); }

void HeadlessHost::Sleep(std::chrono::microseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace host
