#include "host/game_switches.h"

namespace host {
namespace {

using Device = SoundAsked::Device;

}  // namespace

std::string GameCommandTail(const Options& options, SoundSwitchReader read) {
  const std::vector<std::string_view> commandLine(options.switches.begin(), options.switches.end());
  const auto asksForSound = [read](std::span<const std::string_view> words) {
    return read != nullptr && read(words).device != Device::found;
  };
  const bool soundOnCommandLine = asksForSound(commandLine);
  std::string tail;
  const auto add = [&tail](std::string_view word) { tail += (tail.empty() ? "" : " ") + std::string(word); };
  for (const std::string& word : options.settingsSwitches) {
    const std::string_view one = word;
    if (!soundOnCommandLine || !asksForSound({&one, 1})) add(word);
  }
  for (const std::string_view word : commandLine) add(word);
  return tail;
}

}  // namespace host
