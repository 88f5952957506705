#include "pc/devices/sound_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/registers.h"
#include "support/machine_fixture.h"
#include "support/tone_meter.h"

namespace test {
namespace {

// The chip of the PCjr and the Tandy 1000 routed to the speaker, as the game's start does it.
void RouteChip() {
  pc::Registers r;
  r.ax = 0x8003;
  pc::Interrupt(0x1A, r);
  pc::Out(0x61, 0x6C);
  pc::Interrupt(0x1A, r);
}

// Tones 0 to 2 of the chip on `divider`; their volumes, when they come, all at once. The three dividers count in
// step from the chip's start, so the voices sound in unison.
void ChipDividers(uint16_t divider) {
  for (const uint8_t channel : {0x80, 0xA0, 0xC0}) {
    pc::Out(0xC0, static_cast<uint8_t>(channel | (divider & 0x0F)));
    pc::Out(0xC0, static_cast<uint8_t>(divider >> 4));
  }
}
void ChipVolumes() {
  for (const uint8_t loudest : {0x90, 0xB0, 0xD0}) pc::Out(0xC0, loudest);
}

// Channels 0 to 2 of the first chip of a CMS at 220h on one note at amplitude 15 on both sides, after the reset
// that starts every square wave afresh; the frequency enable, when it comes, lets all three sound at once.
void CmsWrite(uint8_t reg, uint8_t value) {
  pc::Out(0x221, reg);
  pc::Out(0x220, value);
}
void CmsNote(uint8_t frequency, uint8_t octave) {
  for (uint8_t reg = 0; reg < 0x20; ++reg) CmsWrite(reg, 0);
  CmsWrite(0x1C, 0x03);
  for (uint8_t channel = 0; channel < 3; ++channel) {
    CmsWrite(channel, 0xFF);
    CmsWrite(static_cast<uint8_t>(0x08 + channel), frequency);
  }
  CmsWrite(0x10, static_cast<uint8_t>(octave << 4 | octave));
  CmsWrite(0x11, octave);
}
void CmsEnable() { CmsWrite(0x14, 0x07); }

// The game's instrument on the Adlib's channels 0 to 2, on one note; the keys, when they come, back to back.
void AdlibWrite(uint8_t reg, uint8_t value) {
  pc::Out(0x388, reg);
  pc::Out(0x389, value);
}
void AdlibNote(uint16_t fnum) {
  constexpr std::array<uint8_t, 10> kOperators = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3};
  constexpr std::array<uint8_t, 11> kInstrument = {0x61, 0x42, 0x00, 0x00, 0xE0, 0xD0, 0xFE, 0xDE, 0x01, 0x11, 0x01};
  AdlibWrite(0x01, 0x20);
  AdlibWrite(0xBD, 0xC0);
  for (uint8_t channel = 0; channel < 3; ++channel) {
    for (size_t i = 0; i < kOperators.size(); ++i) {
      AdlibWrite(static_cast<uint8_t>(kOperators[i] + channel), kInstrument[i]);
    }
    AdlibWrite(static_cast<uint8_t>(0xC0 + channel), kInstrument[10]);
    AdlibWrite(static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(fnum));
  }
}
void AdlibKeys(uint16_t fnum, uint8_t block) {
  for (uint8_t channel = 0; channel < 3; ++channel) {
    AdlibWrite(static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(0x20 | block << 2 | fnum >> 8));
  }
}

// The speaker's one voice: channel 2 in mode 3 on `divisor`, and port 61h letting it through.
void SpeakerDivisor(uint16_t divisor) {
  pc::Out(0x43, 0xB6);
  pc::Out(0x42, static_cast<uint8_t>(divisor));
  pc::Out(0x42, static_cast<uint8_t>(divisor >> 8));
}
void SpeakerOn() { pc::Out(0x61, pc::In(0x61) | 0x03); }

class SoundDevicesTest : public MachineTest {};

// The loudest the game's three voices can be on each device: at full level, on one note whose edges come in step,
// keyed at once from silence, before any coupling has taken the DC of their start away. The lowest and the highest
// notes are the loudest, with the AC coupling's tilt and the ringing of band-limited edges close together. The
// devices keep their balance, and the loudest of them comes near full scale.
TEST_F(SoundDevicesTest, ThreeVoicesKeyedAtOnceFromSilenceAtFullLevelStayBelowFullScale) {
  struct Case {
    std::string name;
    pc::Profile profile;
    std::vector<pc::SoundCard> cards;
    std::function<void()> prepare;  // everything but the keys, which come a moment later
    std::function<void()> key;
  };
  const std::vector<pc::SoundCard> kCms = {{pc::SoundCard::Kind::cms, 0x220}};
  const std::vector<pc::SoundCard> kAdlib = {{pc::SoundCard::Kind::adlib, 0x388}};
  const std::vector<Case> cases = {
      {"PCjr chip, 109 Hz", pc::Profile::pcjr, {}, [] { RouteChip(); ChipDividers(1023); }, ChipVolumes},
      {"PCjr chip, 440 Hz", pc::Profile::pcjr, {}, [] { RouteChip(); ChipDividers(254); }, ChipVolumes},
      {"Tandy chip, 109 Hz", pc::Profile::tandy1000, {}, [] { RouteChip(); ChipDividers(1023); }, ChipVolumes},
      {"Tandy chip, 8.6 kHz", pc::Profile::tandy1000, {}, [] { RouteChip(); ChipDividers(13); }, ChipVolumes},
      {"CMS, 27 Hz", pc::Profile::vga, kCms, [] { CmsNote(0, 0); }, CmsEnable},
      {"CMS, 394 Hz", pc::Profile::vga, kCms, [] { CmsNote(227, 3); }, CmsEnable},
      {"CMS, 6.8 kHz", pc::Profile::vga, kCms, [] { CmsNote(246, 7); }, CmsEnable},
      {"Adlib, 110 Hz", pc::Profile::vga, kAdlib, [] { AdlibNote(73); }, [] { AdlibKeys(73, 5); }},
      {"Adlib, 281 Hz", pc::Profile::vga, kAdlib, [] { AdlibNote(371); }, [] { AdlibKeys(371, 4); }},
      {"Adlib, 440 Hz", pc::Profile::vga, kAdlib, [] { AdlibNote(293); }, [] { AdlibKeys(293, 5); }},
      {"speaker, its one voice at 18 Hz", pc::Profile::vga, {}, [] { SpeakerDivisor(0); }, SpeakerOn},
      {"speaker, its one voice at 9.9 kHz", pc::Profile::vga, {}, [] { SpeakerDivisor(121); }, SpeakerOn},
  };
  double loudest = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pc::MachineOptions options;
    options.profile = c.profile;
    options.cards = c.cards;
    Boot(options);
    SoundRecording recording(machine());
    uint64_t keyed = 0;
    Run([&] {
      c.prepare();
      machine().clock().Advance(100'000);
      keyed = machine().clock().Now();
      c.key();
      machine().clock().Advance(1'000'000);
      pc::In(0x61);
    });
    recording.Take();
    const std::span<const pc::StereoFrame> sound = recording.Between(0, keyed + 1'000'000);
    EXPECT_EQ(Peak(Left(recording.Between(0, keyed))), 0.0) << "silence before the keys";
    const double peak = std::max(Peak(Left(sound)), Peak(Right(sound)));
    EXPECT_LT(peak, 1.0);
    loudest = std::max(loudest, peak);
  }
  EXPECT_GT(loudest, 0.9) << "within 1 dB of full scale";
}

}  // namespace
}  // namespace test
