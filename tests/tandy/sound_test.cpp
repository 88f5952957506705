// The Tandy edition's sound, through the bus: the three tone channels of the chip at port C0h.

#include "sound/sound_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/start_tune.h"
#include "pc/bus.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "services/timer.h"
#include "state/game_state.h"
#include "support/machine_fixture.h"
#include "support/tone_meter.h"

namespace test {
namespace {

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;
using Interrupts = std::vector<pc::BusRecorder::Interrupt>;

// Pairs the bytes with port C0h in the order given, so an expected list compares directly with a
// recorder's writes; a write to another port or out of turn makes the two differ.
Writes Chip(std::initializer_list<uint8_t> bytes) {
  Writes writes;
  for (const uint8_t byte : bytes) writes.emplace_back(0xC0, byte);
  return writes;
}

// Three bytes to a channel: for channel 0, 80h sets the divider's low four bits to 0, 00h clears
// its upper six, and 9Fh sets attenuation 15, which is silence. Adding 20h to the first and last
// byte selects the next channel.
const Writes ALL_SILENT = Chip({0x80, 0x00, 0x9F, 0xA0, 0x00, 0xBF, 0xC0, 0x00, 0xDF});

class TandySoundTest : public MachineTest {};

// Refusal and success both end with exit code 0, so the console text is what tells them apart: the
// line after InitSound must be missing on a machine without the chip.
TEST_F(TandySoundTest, AMachineWithoutTheChipIsRefusedBeforeAnythingElse) {
  struct Case {
    pc::Profile machine;
    bool hasChip;
  };
  for (const Case& c : {Case{pc::Profile::pcjr, true}, Case{pc::Profile::tandy1000, true},
                        Case{pc::Profile::tandySl, true}, Case{pc::Profile::vga, false}, Case{pc::Profile::ega, false},
                        Case{pc::Profile::cga, false}, Case{pc::Profile::mcga, false}, Case{pc::Profile::mda, false}}) {
    SCOPED_TRACE(std::string(pc::InfoOf(c.machine).name));
    pc::MachineOptions options;
    options.profile = c.machine;
    Boot(std::move(options));
    console.clear();
    pc::BusRecorder bus(machine().bus());
    EXPECT_EQ(Run([] {
                InitSound();
                pc::WriteLn("past the sound start-up");
              }),
              0);
    EXPECT_EQ(console, c.hasChip ? "past the sound start-up\r\n" : "This program requires Tandy or PC Jr. Sound\r\n");
    EXPECT_EQ(bus.Writes(), Writes{}) << "nothing is started, and the exit procedure finds nothing to silence";
  }
}

TEST_F(TandySoundTest, TheVoicesWriteTheirChannelWithoutMindingThePriority) {
  Boot();
  // The checks run inside the program, where an early end would skip them; asserting exit code 0
  // turns that into a failure.
  ASSERT_EQ(Run([&] {
              InitSound();
              StartSound();
              const pc::BusRecorder bus(machine().bus());
              // The divider is 3579545 / (32 * 440) = 254, or FEh: CEh carries the low Eh, 0Fh the
              // rest, and D0h is attenuation 15 - 15 = 0. The repeat with a different last
              // argument must send the same bytes.
              SetVoice(2, 440, 15, 2);
              SetVoice(2, 440, 15, 0);
              // 2033 is 7F1h, sent as 1 and 7Fh. The chip keeps six bits of the second byte, which
              // leaves 3F1h or 1009, a tone near 111 Hz instead of 55.
              SetVoice(0, 55, 3, 1);  // divider 2033, beyond the chip's ten bits; attenuation 12
              // Frequency 0 has no divider to compute, so the channel is expected to get divider 0
              // and full attenuation even though 15 is asked for.
              SetVoice(1, 0, 15, 2);
              EXPECT_EQ(bus.Writes(), Chip({0xCE, 0x0F, 0xD0, 0xCE, 0x0F, 0xD0, 0x81, 0x7F, 0x9C, 0xA0, 0x00, 0xBF}));
              EXPECT_FALSE(OnPcSpeaker());
            }),
            0);
}

TEST_F(TandySoundTest, StartingRoutesTheChipAndSilencesItsTonesStoppingSilencesThemTwice) {
  Boot();
  ASSERT_EQ(Run([&] {
              InitSound();
              pc::BusRecorder bus(machine().bus());
              StartSound();
              EXPECT_EQ(bus.Interrupts(), (Interrupts{{0x1A, 0x8003, 0}, {0x1A, 0x8003, 0}}));
              // The port 61h write comes first in the same list, so its place before the silencing
              // bytes is checked too.
              Writes started{{0x61, 0x6C}};
              started.insert(started.end(), ALL_SILENT.begin(), ALL_SILENT.end());
              EXPECT_EQ(bus.Writes(), started);

              bus.Clear();
              StopSound();
              Writes stopped = ALL_SILENT;
              for (const auto& write : Chip({0x9F, 0xBF, 0xDF})) stopped.push_back(write);
              EXPECT_EQ(bus.Writes(), stopped);
            }),
            0);
}

TEST_F(TandySoundTest, TheExitProcedureSilencesTheChipOnlyWhileItSounds) {
  struct Case {
    bool stopFirst;
    int code;  // how the program ends: 0 in order, or a run-time error
  };
  for (const Case& c : {Case{false, 0}, Case{false, 100}, Case{true, 100}}) {
    SCOPED_TRACE(std::to_string(c.stopFirst) + " " + std::to_string(c.code));
    Boot();
    // Made outside Run so that it still records while the program ends, after the body has
    // returned or failed.
    pc::BusRecorder bus(machine().bus());
    EXPECT_EQ(Run([&] {
                InitSound();
                StartSound();
                SetVoice(0, 440, 15, 0);
                if (c.stopFirst) StopSound();
                // From here on the recorder holds just what the program's end writes; with the
                // sound already stopped that must be nothing.
                bus.Clear();
                if (c.code != 0) pc::RunError(static_cast<uint16_t>(c.code));
              }),
              c.code);
    Writes stopped;
    if (!c.stopFirst) {
      stopped = ALL_SILENT;
      for (const auto& write : Chip({0x9F, 0xBF, 0xDF})) stopped.push_back(write);
    }
    EXPECT_EQ(bus.Writes(), stopped);
  }
}

// The channels' dividers and attenuations as the chip's bytes leave them.
struct Channels {
  std::array<uint16_t, 3> divider{};
  std::array<uint8_t, 3> attenuation{15, 15, 15};
  // The channel named by the last byte with bit 7 set; a following byte with bit 7 clear carries
  // no channel number and goes to this one.
  int latched = 0;

  void Take(uint8_t byte) {
    if ((byte & 0x80) == 0) {
      // After 8Eh, a byte of 0Fh gives 0Fh << 4 | 0Eh = 254 for channel 0.
      divider[latched] = static_cast<uint16_t>((divider[latched] & 0x0F) | (byte & 0x3F) << 4);
      return;
    }
    latched = (byte >> 5) & 3;
    if (latched == 3) return;  // the noise channel
    if ((byte & 0x10) != 0) {
      attenuation[latched] = byte & 0x0F;
    } else {
      divider[latched] = static_cast<uint16_t>((divider[latched] & 0x3F0) | (byte & 0x0F));
    }
  }
  // Divider 0 counts as silent, which also keeps Frequency from dividing by zero for a channel
  // that passed this test.
  bool Sounds(int channel) const { return attenuation[channel] < 15 && divider[channel] != 0; }
  double Frequency(int channel) const { return 3579545.0 / (32.0 * divider[channel]); }
};

// A stretch of the tune in which the melody and the bass each hold a note.
struct Chord {
  uint64_t fromUs;
  uint64_t toUs;
  double melody;  // Hz
  double bass;
};

// On the PCjr only while the BIOS routes the chip to the sound output, as the start of the sound does.
class TandyStartTuneTest : public MachineTest, public ::testing::WithParamInterface<pc::Profile> {};

// Plays the tune once, rebuilds from the chip writes when both voices sounded, then looks for both
// pitches in the audio recorded over those same times.
TEST_P(TandyStartTuneTest, IsHeardInItsTwoVoicesAtOnce) {
  pc::MachineOptions options;
  options.profile = GetParam();
  Boot(std::move(options));
  std::vector<Chord> chords;
  uint64_t tuneUs = 0;
  std::optional<SoundRecording> recording;
  ASSERT_EQ(Run([&] {
              InitTimer();
              InitSound();
              StartTimer();
              gameState.ticksPerFrame = 2;
              StartSound();
              // Held outside the program because the spectra are taken after Run has returned.
              recording.emplace(machine());
              const pc::BusRecorder bus(machine().bus());
              const uint64_t start = machine().clock().Now();
              PlayStartTune();
              tuneUs = machine().clock().Now() - start;
              recording->Take();
              Channels channels;
              uint64_t since = start;
              for (const pc::BusEvent& event : bus.Events()) {
                if (event.kind != pc::BusEvent::Kind::out || event.port != 0xC0) continue;
                // The stretch is judged before the new byte is taken, since the old settings held
                // until this moment. Bytes sent at the same time give no stretch, and any chip
                // write ends one, even if the notes stay the same.
                if (channels.Sounds(0) && channels.Sounds(1) && event.time > since) {
                  chords.push_back({since, event.time, channels.Frequency(0), channels.Frequency(1)});
                }
                channels.Take(event.value);
                since = event.time;
              }
              StopSound();
              StopTimer();
            }),
            0);
  uint64_t togetherUs = 0;
  int heard = 0;
  for (const Chord& chord : chords) {
    togetherUs += chord.toUs - chord.fromUs;
    // The edges where the notes change are left out; the rest must be long enough to tell the two notes and the
    // pitch midway apart (the window's main lobe is 4 / its length wide).
    if (chord.toUs - chord.fromUs < 30'000) continue;
    const std::vector<float> left = Left(recording->Between(chord.fromUs + 5'000, chord.toUs - 5'000));
    // The width of one spectrum step in Hz. A 30 ms chord keeps 20 ms after trimming, so a step is
    // about 50 Hz and the notes must lie 250 Hz apart; the midpoint is then 2.5 steps from either,
    // outside a main lobe reaching 2 steps each way.
    const double resolution = static_cast<double>(pc::Mixer::kSampleRate) / static_cast<double>(left.size());
    if (std::abs(chord.melody - chord.bass) < 5 * resolution) continue;
    const double rms = Rms(left);
    const Spectrum spectrum(left);
    SCOPED_TRACE(std::to_string(chord.melody) + " Hz over " + std::to_string(chord.bass) + " Hz at " +
                 std::to_string(chord.fromUs) + " us");
    // The limits scale with the loudness of the recording: two equal sine waves of amplitude A
    // have a combined rms of A, so half of it leaves room for unequal voices.
    EXPECT_GT(spectrum.Amplitude(chord.melody), 0.5 * rms);
    EXPECT_GT(spectrum.Amplitude(chord.bass), 0.5 * rms);
    EXPECT_LT(spectrum.Amplitude((chord.melody + chord.bass) / 2), 0.1 * rms) << "nothing between them";
    ++heard;
  }
  EXPECT_GT(togetherUs, tuneUs / 4) << "of " << tuneUs << " microseconds of the tune";
  // Without a minimum, the test could pass with every chord skipped as too short or too close in
  // pitch.
  EXPECT_GE(heard, 10);
}

INSTANTIATE_TEST_SUITE_P(Machines, TandyStartTuneTest, ::testing::Values(pc::Profile::tandy1000, pc::Profile::pcjr),
                         [](const auto& info) { return info.param == pc::Profile::pcjr ? "Pcjr" : "Tandy1000"; });

}  // namespace
}  // namespace test
