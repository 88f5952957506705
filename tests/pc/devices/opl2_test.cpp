#include "pc/devices/opl2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/machine_fixture.h"
#include "support/tone_meter.h"

namespace test {
namespace {

constexpr uint16_t kStatus = 0x388;
constexpr uint16_t kData = 0x389;
// The RMS of one voice of the game's instrument, held, in the mix: a little below a tone on the other devices.
constexpr double kVoiceRms = 0.15 * pc::kMixGain;

// The instrument the game loads into its three channels, for registers 20h, 23h, 40h, 43h, 60h, 63h, 80h, 83h,
// E0h, E3h and C0h of channel 0.
constexpr std::array<uint8_t, 11> kInstrument = {0x61, 0x42, 0x00, 0x00, 0xE0, 0xD0, 0xFE, 0xDE, 0x01, 0x11, 0x01};
constexpr std::array<uint8_t, 11> kInstrumentRegisters = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63,
                                                          0x80, 0x83, 0xE0, 0xE3, 0xC0};

// A register write as a program makes it: the register, six status reads, the value, 35 status reads.
void WriteRegister(uint8_t reg, uint8_t value, uint16_t base = kStatus) {
  pc::Out(base, reg);
  for (int i = 0; i < 6; ++i) pc::In(base);
  pc::Out(static_cast<uint16_t>(base + 1), value);
  for (int i = 0; i < 35; ++i) pc::In(base);
}

// The game's start of the card: every register cleared, the waveform select enabled, deep vibrato, and the
// instrument on channel 0. `waveforms` false leaves the waveform select off.
void LoadInstrument(bool waveforms = true) {
  for (int reg = 0x01; reg <= 0xF4; ++reg) WriteRegister(static_cast<uint8_t>(reg), 0);
  WriteRegister(0x01, waveforms ? 0x20 : 0x00);
  WriteRegister(0xBD, 0xC0);
  for (size_t i = 0; i < kInstrument.size(); ++i) WriteRegister(kInstrumentRegisters[i], kInstrument[i]);
}

void KeyOn(uint16_t fnum, uint8_t block) {
  WriteRegister(0xA0, static_cast<uint8_t>(fnum & 0xFF));
  WriteRegister(0xB0, static_cast<uint8_t>(0x20 | block << 2 | fnum >> 8));
}

void KeyOff() { WriteRegister(0xB0, 0); }

// The pitch of channel 0 with its multiple 1.
double ChannelFrequency(uint16_t fnum, uint8_t block) { return fnum * 49716.0 / std::pow(2.0, 20 - block); }

class Opl2Test : public MachineTest {
 protected:
  // Lets emulated time pass so that the next bus access happens at microsecond `us`.
  void NextAccessAt(uint64_t us) {
    ASSERT_GT(us, machine().clock().Now());
    machine().clock().Advance(us - 1 - machine().clock().Now());
  }
  // Plays on until emulated time `us`, taking the sound.
  void PlayUntil(SoundRecording& recording, uint64_t us) {
    NextAccessAt(us);
    pc::In(kStatus);
    recording.Take();
  }
};

// A step of a timer script: a write to a register at a time, or a status read at a time and what it gives.
struct Step {
  enum Kind : uint8_t { write, read };
  Kind kind;
  uint64_t at;        // microseconds after the script's start
  uint8_t reg = 0;    // a write's register
  uint8_t value = 0;  // a write's value, or what a read gives
};
constexpr Step W(uint64_t at, uint8_t reg, uint8_t value) { return {Step::write, at, reg, value}; }
constexpr Step R(uint64_t at, uint8_t status) { return {Step::read, at, 0, status}; }

TEST_F(Opl2Test, TheTimersRunOnTheEmulatedClock) {
  struct Case {
    std::string name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"after a reset the status has only an OPL2's low bits", {W(10, 4, 0x60), W(20, 4, 0x80), R(30, 0x06)}},
      {"the detection: timer 1 at FFh overflows 80 us after its start",
       {W(10, 2, 0xFF), W(100, 4, 0x21), R(179, 0x06), R(181, 0xC6)}},
      {"timer 2 counts in steps of 320 us", {W(10, 3, 0xFF), W(100, 4, 0x42), R(419, 0x06), R(421, 0xA6)}},
      {"a preset of 0 is 256 steps", {W(10, 2, 0x00), W(100, 4, 0x21), R(20579, 0x06), R(20581, 0xC6)}},
      {"both timers", {W(10, 2, 0xF0), W(20, 3, 0xFF), W(100, 4, 0x03), R(410, 0x06), R(421, 0xA6), R(1381, 0xE6)}},
      {"a masked timer sets no flag", {W(10, 2, 0xFF), W(100, 4, 0x41), R(1000, 0x06)}},
      {"a mask clears a flag that is set",
       {W(10, 2, 0xFF), W(100, 4, 0x01), R(200, 0xC6), W(300, 4, 0x41), R(301, 0x06)}},
      {"bit 7 clears the flags and the timer goes on",
       {W(10, 2, 0xFE), W(100, 4, 0x01), R(261, 0xC6), W(300, 4, 0x80), R(301, 0x06), R(419, 0x06), R(421, 0xC6)}},
      {"bit 7 leaves the other bits alone", {W(10, 2, 0xFF), W(100, 4, 0xA1), R(1000, 0x06)}},
      {"a timer stopped before its overflow", {W(10, 2, 0xFF), W(100, 4, 0x21), W(150, 4, 0x20), R(1000, 0x06)}},
      {"a running timer started again goes on", {W(10, 2, 0xFF), W(100, 4, 0x21), W(150, 4, 0x21), R(181, 0xC6)}},
      {"a new preset counts from the next overflow",
       {W(10, 2, 0xFF), W(100, 4, 0x01), W(185, 4, 0x80), W(200, 2, 0xFE), R(259, 0x06), R(261, 0xC6),
        W(265, 4, 0x80), R(419, 0x06), R(421, 0xC6)}},
  };
  for (const Case& c : cases) {
    Boot();
    Run([&] {
      const uint64_t start = machine().clock().Now() + 1;
      std::vector<Step> steps = c.steps;
      std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
      for (const Step& step : steps) {
        if (step.kind == Step::write) {
          NextAccessAt(start + step.at - 1);
          pc::Out(kStatus, step.reg);
          pc::Out(kData, step.value);
        } else {
          NextAccessAt(start + step.at);
          EXPECT_EQ(pc::In(kStatus), step.value) << c.name << ", at " << step.at << " us";
        }
      }
      EXPECT_EQ(pc::In(kData), 0xFF) << c.name;
    });
  }
}

TEST_F(Opl2Test, TheProgramsDetectionFindsTheCardWhereItIs) {
  struct Case {
    std::vector<pc::SoundCard> cards;
    uint16_t base;
    bool found;
  };
  const std::vector<Case> cases = {
      {{{pc::SoundCard::Kind::adlib, 0x388}}, 0x388, true},
      {{}, 0x388, false},
      {{{pc::SoundCard::Kind::adlib, 0x240}}, 0x388, false},
      {{{pc::SoundCard::Kind::adlib, 0x240}}, 0x240, true},
      // Only the card's two ports answer: the ports after them are nobody's.
      {{{pc::SoundCard::Kind::adlib, 0x388}}, 0x38A, false},
  };
  for (const Case& c : cases) {
    pc::MachineOptions options;
    options.cards = c.cards;
    Boot(options);
    Run([&] {
      WriteRegister(0x04, 0x60, c.base);
      WriteRegister(0x04, 0x80, c.base);
      bool found = (pc::In(c.base) & 0xE0) == 0;
      if (found) {
        WriteRegister(0x02, 0xFF, c.base);
        WriteRegister(0x04, 0x21, c.base);
        for (int i = 0; i < 128; ++i) pc::In(c.base);
        found = (pc::In(c.base) & 0xE0) == 0xC0;
      }
      WriteRegister(0x04, 0x60, c.base);
      WriteRegister(0x04, 0x80, c.base);
      EXPECT_EQ(found, c.found) << "base " << std::hex << c.base << " with " << c.cards.size() << " cards";
    });
  }
}

TEST_F(Opl2Test, TheInstrumentSoundsAtTheChannelsPitchAndAsLoudAsTheOtherDevices) {
  struct Case {
    uint16_t fnum;
    uint8_t block;
  };
  // 440 Hz, 110 Hz and 1536 Hz as the game's driver sets them.
  for (const Case c : {Case{293, 5}, Case{73, 5}, Case{512, 6}}) {
    Boot();
    SoundRecording recording(machine());
    uint64_t on = 0;
    Run([&] {
      LoadInstrument();
      on = machine().clock().Now();
      KeyOn(c.fnum, c.block);
      PlayUntil(recording, on + 600'000);
    });
    const std::span<const pc::StereoFrame> held = recording.Between(on + 100'000, on + 600'000);
    const std::vector<float> left = Left(held);
    const double f = ChannelFrequency(c.fnum, c.block);
    const std::string name = "fnum " + std::to_string(c.fnum) + " block " + std::to_string(c.block);
    // The modulator, added to the carrier with its multiple 1, gives the tone its fundamental; the carrier, with
    // its multiple 2, the partial an octave above it. (The core's resampling to 48 kHz makes both 0.07% sharp.)
    const Spectrum spectrum(left);
    EXPECT_NEAR(spectrum.Partial(50, 1.5 * f), f, f * 0.002) << name;
    EXPECT_NEAR(spectrum.Partial(1.5 * f, 2.5 * f), 2 * f, 2 * f * 0.002) << name;
    EXPECT_GE(Rms(left), 0.8 * kVoiceRms) << name;
    EXPECT_LE(Rms(left), 1.2 * kVoiceRms) << name;
    EXPECT_EQ(Right(held), left) << name << ": the card has one output";
  }
}

TEST_F(Opl2Test, ANoteStartsAtItsWriteAndFadesIntoSilenceWithoutAClick) {
  SoundRecording recording(Boot());
  uint64_t on = 0, off = 0;
  Run([&] {
    LoadInstrument();
    PlayUntil(recording, 50'000);
    on = machine().clock().Now();
    KeyOn(293, 5);
    PlayUntil(recording, 250'000);
    off = machine().clock().Now();
    KeyOff();
    PlayUntil(recording, 900'000);
  });
  // The key-on byte goes out 51 us after KeyOn begins, after the F-number's write; the sound follows it at once.
  const uint64_t keyOn = on + 51;
  const std::vector<float> before = Left(recording.Between(0, keyOn));
  EXPECT_TRUE(std::all_of(before.begin(), before.end(), [](float s) { return s == 0; }));
  EXPECT_NE(Peak(Left(recording.Between(keyOn, keyOn + 100))), 0);

  // The attack and the release are quick, but no step of them is much larger than the tone's own.
  const double held = LargestStep(Left(recording.Between(on + 100'000, off)));
  EXPECT_LE(LargestStep(Left(recording.Between(on, on + 5'000))), 1.25 * held) << "no click at the start";
  EXPECT_LE(LargestStep(Left(recording.Between(off, off + 50'000))), 1.25 * held) << "no click at the end";
  EXPECT_GT(Peak(Left(recording.Between(off, off + 1'000))), kVoiceRms / 2) << "the release takes a moment";
  // After it only the card's output coming back to rest is left, smoothly.
  EXPECT_LT(LargestStep(Left(recording.Between(off + 10'000, off + 400'000))), 0.001) << "the tone is over";
  const std::vector<float> after = Left(recording.Between(off + 400'000, off + 650'000));
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](float s) { return s == 0; })) << "silence is silence";
}

TEST_F(Opl2Test, TwoVoicesStartedTogetherAndAThirdAlreadySoundingStayBelowFullScale) {
  SoundRecording recording(Boot());
  Run([&] {
    LoadInstrument();
    for (uint8_t channel = 1; channel < 3; ++channel) {
      for (size_t i = 0; i < kInstrument.size(); ++i) {
        WriteRegister(static_cast<uint8_t>(kInstrumentRegisters[i] + channel), kInstrument[i]);
      }
    }
    // The game's loudest moments: the start tune's two voices starting a note in the same step, or a dot (556
    // Hz) and an extra life (334 Hz) starting together over the siren (440 Hz).
    constexpr std::array<uint16_t, 3> FNUMS{293, 370, 222};
    const auto keyOn = [&](uint8_t channel) {
      WriteRegister(static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(FNUMS[channel] & 0xFF));
      WriteRegister(static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(0x34 | FNUMS[channel] >> 8));
    };
    keyOn(0);
    PlayUntil(recording, 300'000);
    keyOn(1);
    keyOn(2);
    PlayUntil(recording, 800'000);
  });
  EXPECT_LT(Peak(Left(recording.frames)), 1.0);
}

TEST_F(Opl2Test, ASecondAfterTheLastNoteTheCardRestsAndTheNextNoteSoundsAsEver) {
  const auto play = [this](uint64_t pause) {
    SoundRecording recording(Boot());
    uint64_t on = 0;
    Run([&] {
      LoadInstrument();
      KeyOn(293, 5);
      PlayUntil(recording, 100'000);
      KeyOff();
      PlayUntil(recording, 100'000 + pause);
      on = machine().clock().Now();
      KeyOn(293, 5);
      PlayUntil(recording, on + 300'000);
    });
    return Left(recording.Between(on, on + 300'000));
  };
  // After a pause long enough for the card to rest, the note is the one a short pause gives, but for the
  // slow vibrato's place.
  const std::vector<float> afterRest = play(3'000'000);
  const std::vector<float> afterPause = play(200'000);
  EXPECT_NEAR(Rms(afterRest), Rms(afterPause), 0.01);
  EXPECT_NEAR(Spectrum(afterRest).Partial(50, 600), Spectrum(afterPause).Partial(50, 600), 1);
}

TEST_F(Opl2Test, TheSoundIsTheSameHoweverOftenItIsRendered) {
  const auto play = [this](bool often) {
    Boot();
    SoundRecording recording(machine());
    Run([&] {
      const auto write = [&](uint8_t reg, uint8_t value) {
        WriteRegister(reg, value);
        if (often) recording.Take();
      };
      for (int reg = 0x01; reg <= 0xF4; ++reg) write(static_cast<uint8_t>(reg), 0);
      write(0x01, 0x20);
      for (size_t i = 0; i < kInstrument.size(); ++i) write(kInstrumentRegisters[i], kInstrument[i]);
      for (const uint16_t fnum : {293, 330, 370, 392}) {
        write(0xA0, static_cast<uint8_t>(fnum));
        write(0xB0, static_cast<uint8_t>(0x34 | fnum >> 8));
        for (int i = 0; i < 2000; ++i) {
          pc::In(kStatus);
          if (often && i % 7 == 0) recording.Take();
        }
        write(0xB0, 0x14);
      }
      PlayUntil(recording, machine().clock().Now() + 20'000);
    });
    return recording.frames;
  };
  const std::vector<pc::StereoFrame> once = play(false);
  const std::vector<pc::StereoFrame> often = play(true);
  ASSERT_EQ(once.size(), often.size());
  EXPECT_GT(Rms(Left(once)), 0.05);
  EXPECT_EQ(Left(once), Left(often));
}

TEST_F(Opl2Test, ListeningThatStartsDuringANoteHearsIt) {
  uint64_t on = 0;
  std::vector<float> heard;
  Run([&] {
    LoadInstrument();
    on = machine().clock().Now();
    KeyOn(293, 5);
    NextAccessAt(on + 100'000);
    SoundRecording recording(machine());
    PlayUntil(recording, on + 400'000);
    heard = Left(recording.Between(on + 150'000, on + 400'000));
  });
  EXPECT_NEAR(Spectrum(heard).Partial(50, 600), ChannelFrequency(293, 5), 1);
  EXPECT_GE(Rms(heard), 0.8 * kVoiceRms);
}

TEST_F(Opl2Test, WithoutTheWaveformSelectEveryOperatorIsASine) {
  // A half sine has even harmonics, a sine none: the carrier's second harmonic is there only with the select.
  const auto secondHarmonic = [this](bool waveforms) {
    Boot();
    SoundRecording recording(machine());
    uint64_t on = 0;
    Run([&] {
      LoadInstrument(waveforms);
      on = machine().clock().Now();
      KeyOn(293, 5);
      PlayUntil(recording, on + 400'000);
    });
    const Spectrum spectrum(Left(recording.Between(on + 100'000, on + 400'000)));
    const double carrier = 2 * ChannelFrequency(293, 5);
    return spectrum.BandPower(1.95 * carrier, 2.05 * carrier) / spectrum.BandPower(0.95 * carrier, 1.05 * carrier);
  };
  EXPECT_GT(secondHarmonic(true), 0.05);
  EXPECT_LT(secondHarmonic(false), 0.001);
}

}  // namespace
}  // namespace test
