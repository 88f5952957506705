#include "host/session.h"

#include <algorithm>
#include <cstdio>

#include "host/key_codes.h"
#include "host/png_writer.h"

namespace host {

Session::Session(pc::Machine& machine, const Options& options, std::string_view program)
    : machine_(machine), program_(program) {
  for (const ScriptedKey& scripted : options.keys) {
    machine_.At(scripted.timeMs * 1000, [this, key = scripted.key] { machine_.keyboard().Push(key); });
    lastScriptedMs_ = std::max(lastScriptedMs_, scripted.timeMs);
  }
  for (const Screenshot& screenshot : options.screenshots) {
    machine_.At(screenshot.timeMs * 1000, [this, file = screenshot.file] {
      pc::Raster raster;
      machine_.display().Render(raster);
      if (const std::string error = WritePng(file, raster); !error.empty()) {
        Tell("the screenshot " + file.string() + " was not saved: " + error);
      }
    });
    lastScriptedMs_ = std::max(lastScriptedMs_, screenshot.timeMs);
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
  if (machine_.keyboard().Empty()) machine_.keyboard().Push(keys::kEscape);
  machine_.At(machine_.clock().Now() + kEscapeInterval, [this] { PressEscape(); });
}

void Session::Poll() {
  if (signals_.Take()) Quit();
}

void Session::Tell(std::string_view message) const {
  std::fprintf(stderr, "%s: %.*s\n", program_.c_str(), int(message.size()), message.data());
}

}  // namespace host
