#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "pc/devices/sound_devices.h"
#include "pc/profile.h"

// The game's own switches as the host hands them over: the settings file's and the command line's together, and
// what they ask of the machine's sound.
namespace host {

// What the game's switches ask of the machine's sound, as its edition reads them.
struct SoundAsked {
  enum class Device : uint8_t { found, speaker, tandyChip, card };
  Device device = Device::found;  // found: no switch asks for one, the game looks for a device of its own accord
  pc::SoundCard card{};           // the card that Device::card asks for
  bool operator==(const SoundAsked&) const = default;
};

// How an edition reads its switches, the words of its command line, for the sound; none (nullptr) for an edition
// whose sound no switch chooses.
using SoundSwitchReader = SoundAsked (*)(std::span<const std::string_view> words);

// The command tail the game is given for `options`: the settings file's switches, then the command line's. The
// command line goes over the file: a switch of the file that asks for a sound device (as `read` tells) is left
// out when those of the command line ask for one.
std::string GameCommandTail(const Options& options, SoundSwitchReader read);

// One line for the user when the machine's sound and what `switches` ask of it do not agree, and how to mend
// it; empty when they agree. `cards` are the cards that --cards (or the settings file) fits, unset for the
// machine's own: a CMS fitted so is one that the player means to hear, which the game plays on only when a
// switch says so. A device asked for that the machine lacks plays in silence.
std::string SoundNotice(SoundSwitchReader read, std::span<const std::string_view> switches, pc::Profile profile,
                        const std::optional<std::vector<pc::SoundCard>>& cards);

}  // namespace host
