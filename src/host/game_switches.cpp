/*
 * Joins the settings file's switches and the command line's into one command tail, and checks the
 * sound that switches ask for against what the machine has. Neither job knows the switches'
 * meaning itself: both learn it by calling the edition's reader on one word or on several
 * together. Without a reader, the tail keeps every switch and the notice stays empty.
 */
#include "host/game_switches.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "host/user_text.h"

namespace host {
namespace {

using Device = SoundAsked::Device;

// A port as the game's switches and the player's manual write it: "240" for 240h.
std::string Hex(uint16_t port) {
  // Four digits are enough for the largest port, FFFF, so the conversion cannot run out of room.
  // It writes no terminator, so the length comes from `written.ptr`.
  std::array<char, 4> digits{};
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), port, 16);
  return std::string(digits.data(), written.ptr);
}

// How the player sets `name` to `value`, on the command line and in the settings file.
std::string Setting(std::string_view name, std::string_view value) {
  const std::string named(name);
  const std::string valued(value);
  return "--" + named + "=" + valued + " (" + named + " = " + valued + " in the settings file)";
}

// The pointer leads into `cards` and lasts only as long as that vector is unchanged; null when it
// holds no CMS.
const pc::SoundCard* FirstCms(const std::vector<pc::SoundCard>& cards) {
  const auto cms = std::find_if(cards.begin(), cards.end(),
                                [](const pc::SoundCard& card) { return card.kind == pc::SoundCard::Kind::cms; });
  return cms != cards.end() ? &*cms : nullptr;
}

// The first of `switches` that alone asks what they all ask: the one to name to the player.
std::string_view AskingSwitch(SoundSwitchReader read, std::span<const std::string_view> switches,
                              const SoundAsked& asked) {
  // Each word is read alone and compared with the answer for all of them. When only several words
  // together give that answer, none matches and the result is empty.
  for (const std::string_view& word : switches) {
    if (read({&word, 1}) == asked) return word;
  }
  return {};
}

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
    // The file's words are judged one at a time, so only its sound switches drop out: where the
    // reader takes both as asking for a card, /cms:240 in the file gives way to /cms:220 on the
    // command line.
    if (!soundOnCommandLine || !asksForSound({&one, 1})) add(word);
  }
  for (const std::string_view word : commandLine) add(word);
  return tail;
}

std::string SoundNotice(SoundSwitchReader read, std::span<const std::string_view> switches, pc::Profile profile,
                        const std::optional<std::vector<pc::SoundCard>>& cards) {
  if (read == nullptr) return {};
  const SoundAsked asked = read(switches);
  const std::vector<pc::SoundCard> fitted = cards.value_or(pc::DefaultSoundCards(profile));
  const std::string word = Quoted(AskingSwitch(read, switches, asked));
  switch (asked.device) {
    case Device::found: {
      // Looks at `cards`, not `fitted`: a CMS among the machine's default cards brings no notice.
      const pc::SoundCard* const cms = cards ? FirstCms(*cards) : nullptr;
      if (cms == nullptr) return {};
      const std::string needed = "/cms:" + Hex(cms->port);
      return "the CMS at " + Hex(cms->port) + "h is fitted, but the game plays on a CMS only when told to: give it " +
             needed + " (switches = " + needed + " in the settings file)";
    }
    case Device::speaker:
      return {};
    case Device::tandyChip:
      // The chip is on the board of the machines whose sound goes through a multiplexer, and nowhere else.
      if (pc::HasSoundMultiplexer(profile)) return {};
      return word + ": the " + std::string(pc::InfoOf(profile).name) +
             " machine has no Tandy sound chip, so the game plays in silence: choose one that has, " +
             Setting("machine", "tandy1000") + ", pcjr or tandy-sl";
    case Device::card: {
      if (std::find(fitted.begin(), fitted.end(), asked.card) != fitted.end()) return {};
      // A list given to --cards stands in place of the machine's default cards, so the suggestion
      // repeats those already fitted before adding the missing one.
      std::vector<pc::SoundCard> mended = fitted;
      mended.push_back(asked.card);
      const std::string fit = "fit one with " + Setting("cards", CardsName(mended));
      if (asked.card.kind == pc::SoundCard::Kind::adlib) {
        return word + ": this machine has no Adlib (the game looks for one by itself, with no switch): " + fit;
      }
      const std::string missing =
          word + ": this machine has no CMS at " + Hex(asked.card.port) + "h, so the game plays in silence: " + fit;
      // A CMS at another port offers a second remedy: with /cms:220 asked for and one fitted at
      // 240h, the line also suggests /cms:240.
      const pc::SoundCard* const other = FirstCms(fitted);
      if (other == nullptr) return missing;
      return missing + ", or give /cms:" + Hex(other->port) + " for the one at " + Hex(other->port) + "h";
    }
  }
  return {};
}

}  // namespace host
