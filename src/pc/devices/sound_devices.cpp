/*
 * Picks a profile's default cards and builds its sound sources in order: the speaker, the on-board
 * chip if there is a multiplexer, then the cards as listed. The caller owns the returned devices.
 */
#include "pc/devices/sound_devices.h"

#include "pc/devices/cms_card.h"
#include "pc/devices/opl2.h"
#include "pc/devices/pc_speaker.h"
#include "pc/devices/sn76489.h"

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
  devices.push_back(std::make_unique<PcSpeaker>(wiring.pit, wiring.controlPort, wiring.mixer));
  if (HasSoundMultiplexer(wiring.profile)) {
    auto chip = std::make_unique<Sn76489>(wiring.profile, wiring.clock, wiring.controlPort, wiring.mixer);
    // Attaching comes before the move, which leaves `chip` null; the device itself keeps its
    // address.
    wiring.bus.Attach(Sn76489::kPort, Sn76489::kLastMirror, *chip);
    devices.push_back(std::move(chip));
  }
  // Listed cards are built on every profile, even beside an on-board chip.
  for (const SoundCard& card : wiring.cards) {
    switch (card.kind) {
      case SoundCard::Kind::adlib:
        devices.push_back(std::make_unique<Opl2>(card.port, wiring.bus, wiring.clock, wiring.mixer));
        break;
      case SoundCard::Kind::cms: {
        auto cms = std::make_unique<CmsCard>(wiring.clock, wiring.mixer, card.port);
        // Sixteen ports, both ends included: a base of 220h reaches up to 22Fh.
        wiring.bus.Attach(card.port, static_cast<uint16_t>(card.port + 0xF), *cms);
        devices.push_back(std::move(cms));
        break;
      }
    }
  }
  return devices;
}

}  // namespace pc
