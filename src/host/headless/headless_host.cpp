#include "host/headless/headless_host.h"

#include <thread>

namespace host {

HeadlessHost::HeadlessHost(pc::Machine& machine, const Options& options, std::string_view program)
    : session_(machine, options, program) {
  if (!options.quitAfterMs) machine.At((session_.LastScriptedMs() + kLingerMs) * 1000, [this] { session_.Quit(); });
}

void HeadlessHost::Poll() { session_.Poll(); }

void HeadlessHost::Sleep(std::chrono::microseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace host
