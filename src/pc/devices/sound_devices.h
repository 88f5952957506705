#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/devices/system_control_port.h"
#include "pc/mixer.h"
#include "pc/pit.h"
#include "pc/profile.h"

namespace pc {

// A sound card in one of the machine's slots, at its base port.
struct SoundCard {
  enum class Kind : uint8_t { adlib, cms };
  Kind kind;
  uint16_t port;

  bool operator==(const SoundCard&) const = default;
};

// The PCjr and the Tandy 1000 route their sound through a multiplexer, from the timer or their sound chip.
bool HasSoundMultiplexer(Profile profile);

// The cards a machine of the profile has when nobody says otherwise: the PCjr and the Tandy 1000 have their
// sound chip on the board and no card; the others an Adlib and a CMS at 220h.
std::vector<SoundCard> DefaultSoundCards(Profile profile);

// What the sound devices are wired to.
struct SoundWiring {
  Profile profile;
  const std::vector<SoundCard>& cards;
  const Clock& clock;
  Bus& bus;
  Pit& pit;
  SystemControlPort& controlPort;
  Mixer& mixer;
};

// The share of the sound devices' sum that the machine's mixer hands on: the room that three voices keyed at once
// need. The devices are balanced to one another, a tone at full volume at 0.2 RMS on each (the Adlib's a little
// below), and their loudest start is three voices in unison from silence on the CMS or the Adlib, before the AC
// coupling has taken their DC away: with the ringing of its edges 1.42 times the devices' scale, and 0.95 of full
// scale in the mix.
inline constexpr float kMixGain = 2.0F / 3;

// Builds every sound device of the machine, the speaker, the board's chip and the cards, on the bus.
std::vector<std::unique_ptr<SoundSource>> MakeSoundDevices(const SoundWiring& wiring);

}  // namespace pc
