#include "host/session.h"

namespace host {
namespace {

constexpr uint16_t kEscape = 0x011B;

}  // namespace

Session::Session(pc::Machine& machine, const Options& options) : machine_(machine) {
  for (const ScriptedKey& scripted : options.keys) {
    machine_.At(scripted.timeMs * 1000, [this, key = scripted.key] { machine_.keyboard().Push(key); });
    lastKeyMs_ = scripted.timeMs;
  }
  if (options.quitAfterMs) machine_.At(*options.quitAfterMs * 1000, [this] { Quit(); });
}

void Session::Quit() {
  if (quitting_) return;
  quitting_ = true;
  machine_.clock().SetMode(pc::ClockMode::fast);
  PressEscape();
}

void Session::PressEscape() {
  if (machine_.keyboard().Empty()) machine_.keyboard().Push(kEscape);
  machine_.At(machine_.clock().Now() + kEscapeInterval, [this] { PressEscape(); });
}

void Session::Poll() {
  if (signals_.Take()) Quit();
}

}  // namespace host
