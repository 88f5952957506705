#include "pc/devices/sound_devices.h"

#include "pc/devices/cms_card.h"

namespace pc {

bool HasSoundMultiplexer(Profile profile) {
  return profile == Profile::pcjr || profile == Profile::tandy1000 || profile == Profile::tandySl;
}

std::vector<SoundCard> DefaultSoundCards(Profile profile) {
  if (HasSoundMultiplexer(profile)) return {};
  return {{SoundCard::Kind::adlib, 0x388}, {SoundCard::Kind::cms, 0x220}};
}

std::vector<std::unique_ptr<SoundSource>> MakeSoundDevices(const SoundWiring& wiring) {
  std::vector<std::unique_ptr<SoundSource>> devices;
  for (const SoundCard& card : wiring.cards) {
    if (card.kind != SoundCard::Kind::cms) continue;
    auto cms = std::make_unique<CmsCard>(wiring.clock, wiring.mixer, card.port);
    wiring.bus.Attach(card.port, static_cast<uint16_t>(card.port + 0xF), *cms);
    devices.push_back(std::move(cms));
  }
  return devices;
}

}  // namespace pc
