#include "pc/devices/pc_speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "pc/machine.h"
#include "support/machine_fixture.h"
#include "support/tone_meter.h"

namespace test {
namespace {

constexpr uint64_t kMs = 1'000;
constexpr double kPitClock = 3'579'545.0 / 3;
// The level of the cone pushed out, in the mix; a square wave swings half of it each way once its DC is gone.
constexpr double kConeOut = 0.4 * pc::kMixGain;

// The speaker's part of SetVoice: port 61h bits 0 and 1 on, then channel 2 in mode 3 with the divisor.
void Sound(uint16_t divisor) {
  pc::Out(0x61, pc::In(0x61) | 0x03);
  pc::Out(0x43, 0xB6);
  pc::Out(0x42, static_cast<uint8_t>(divisor));
  pc::Out(0x42, static_cast<uint8_t>(divisor >> 8));
}

void SetPort61(uint8_t value) { pc::Out(0x61, value); }

// The program waits, as it does between the frames of a game.
void WaitUntil(uint64_t us) {
  pc::Machine& machine = pc::Current();
  machine.clock().WaitUntil(us, [](auto) {});
  machine.Poll();
}

class PcSpeakerTest : public MachineTest {
 protected:
  // Runs `body` on a machine of `profile` that is listened to, and takes its sound at the end; with `takeEvery`,
  // also every so many microseconds in the first second, as a host that polls very often would.
  SoundRecording& Record(const std::function<void()>& body, pc::Profile profile = pc::Profile::vga,
                         uint64_t takeEvery = 0) {
    pc::MachineOptions options;
    options.profile = profile;
    Boot(options);
    recording_ = std::make_unique<SoundRecording>(machine());
    for (uint64_t at = takeEvery; takeEvery != 0 && at < 1'000 * kMs; at += takeEvery) {
      machine().At(at, [this] { recording_->Take(); });
    }
    EXPECT_EQ(Run(body), 0);
    recording_->Take();
    return *recording_;
  }

 private:
  std::unique_ptr<SoundRecording> recording_;
};

struct ToneCase {
  uint16_t divisor;
  double hz;
};

TEST_F(PcSpeakerTest, ADivisorSoundsItsSquareWaveAtAboutTheSameLoudnessOnEveryNote) {
  for (const ToneCase c : {ToneCase{2711, 440.125}, ToneCase{5423, 220.02}, ToneCase{1193, 1000.15},
                           ToneCase{271, 4402.89}}) {
    const SoundRecording& sound = Record([&] {
      Sound(c.divisor);
      WaitUntil(1'200 * kMs);
    });
    const std::vector<float> tone = Left(sound.Between(100 * kMs, 1'200 * kMs));
    EXPECT_NEAR(ZeroCrossingFrequency(tone), c.hz, c.hz * 2e-4) << c.divisor;
    EXPECT_GE(Rms(tone), 0.75 * kConeOut / 2) << c.divisor;
    EXPECT_LE(Rms(tone), 1.25 * kConeOut / 2) << c.divisor;
    EXPECT_EQ(Left(sound.Between(0, 1'200 * kMs)), Right(sound.Between(0, 1'200 * kMs))) << "one speaker";
  }
}

TEST_F(PcSpeakerTest, HighNotesDoNotFoldBackIntoWhistles) {
  const uint16_t divisor = 271;
  const double hz = kPitClock / divisor;
  const SoundRecording& sound = Record([&] {
    Sound(divisor);
    WaitUntil(1'100 * kMs);
  });
  const Spectrum tone(Left(sound.Between(100 * kMs, 1'100 * kMs)));
  const double fundamental = tone.Amplitude(hz);
  EXPECT_GT(fundamental, kConeOut / 2);
  // The odd harmonics above half the rate would fold back to these; a plain square wave has them at 1/k.
  for (int k = 7; k <= 21; k += 2) {
    const double folded = std::abs(k * hz - pc::Mixer::kSampleRate * std::round(k * hz / pc::Mixer::kSampleRate));
    EXPECT_LT(tone.Amplitude(folded), fundamental * 1e-3) << "harmonic " << k << " at " << folded << " Hz";
  }
}

struct QuietCase {
  const char* name;
  uint8_t port61;
  uint16_t divisor;
  bool clicks;  // the cone moves once, then comes back to rest
};

TEST_F(PcSpeakerTest, WhatHoldsTheConeStillFallsSilentAfterAtMostOneClick) {
  for (const QuietCase& c : {QuietCase{"both bits cleared", 0x00, 2711, false},
                             QuietCase{"gate alone", 0x01, 2711, false},
                             QuietCase{"data bit with the gate low holds OUT high", 0x02, 2711, true},
                             QuietCase{"a count above hearing", 0x03, 20, true},
                             QuietCase{"the last count above hearing", 0x03, 49, true}}) {
    const SoundRecording& sound = Record([&] {
      WaitUntil(100 * kMs);
      Sound(c.divisor);
      SetPort61(c.port61);
      WaitUntil(1'000 * kMs);
    });
    EXPECT_EQ(Peak(Left(sound.Between(0, 100 * kMs))), 0.0) << c.name << ": nothing before the first write";
    EXPECT_EQ(Peak(Left(sound.Between(100 * kMs, 110 * kMs))) > kConeOut / 3, c.clicks) << c.name;
    EXPECT_EQ(Peak(Left(sound.Between(300 * kMs, 1'000 * kMs))), 0.0) << c.name << ": the blocker settles to 0";
  }
}

TEST_F(PcSpeakerTest, ClearingTheBitsStopsTheToneAndSettlesToSilence) {
  const SoundRecording& sound = Record([] {
    Sound(2711);
    WaitUntil(500 * kMs);
    SetPort61(0x00);
    WaitUntil(1'000 * kMs);
  });
  EXPECT_NEAR(ZeroCrossingFrequency(Left(sound.Between(100 * kMs, 500 * kMs))), 440.125, 0.1);
  EXPECT_EQ(Peak(Left(sound.Between(700 * kMs, 1'000 * kMs))), 0.0);
}

TEST_F(PcSpeakerTest, ANewCountWithoutAControlWordChangesTheNoteAtOnce) {
  const SoundRecording& sound = Record([] {
    Sound(2711);
    WaitUntil(500 * kMs);
    pc::Out(0x42, 0xA9);  // 1193: 1000 Hz
    pc::Out(0x42, 0x04);
    WaitUntil(1'000 * kMs);
  });
  EXPECT_NEAR(ZeroCrossingFrequency(Left(sound.Between(100 * kMs, 500 * kMs))), 440.125, 0.1);
  EXPECT_NEAR(ZeroCrossingFrequency(Left(sound.Between(502 * kMs, 1'000 * kMs))), 1000.15, 0.2);
}

// A scale with the turns of a game: notes on and off, the gate alone, a count without a control word.
void Tune() {
  for (const uint16_t divisor : {4560, 4063, 3619, 3416, 3043, 2711, 2415, 2280}) {
    Sound(divisor);
    WaitUntil(pc::Current().clock().Now() + 37 * kMs);
  }
  SetPort61(0x02);
  WaitUntil(pc::Current().clock().Now() + 20 * kMs);
  SetPort61(0x03);
  pc::Out(0x42, 0x10);
  pc::Out(0x42, 0x02);
  WaitUntil(pc::Current().clock().Now() + 30 * kMs);
  SetPort61(0x00);
  WaitUntil(pc::Current().clock().Now() + 50 * kMs);
}

TEST_F(PcSpeakerTest, TheSoundIsTheSameHoweverOftenItIsRendered) {
  const std::vector<pc::StereoFrame> once = Record(Tune).frames;
  const std::vector<pc::StereoFrame> often = Record(Tune, pc::Profile::vga, 100).frames;
  ASSERT_EQ(once.size(), often.size());
  EXPECT_GT(Peak(Left(once)), 0.1);
  for (size_t i = 0; i < once.size(); ++i) {
    ASSERT_EQ(once[i].left, often[i].left) << "frame " << i;
  }
}

TEST_F(PcSpeakerTest, WhileNobodyListensTheToneGoesOnUnheard) {
  const std::vector<float> heard = Left(Record([] {
    Sound(2711);
    WaitUntil(1'000 * kMs);
  }).Between(700 * kMs, 1'000 * kMs));

  Boot();
  std::unique_ptr<SoundRecording> late;
  EXPECT_EQ(Run([&] {
              Sound(2711);
              WaitUntil(400 * kMs);
              late = std::make_unique<SoundRecording>(machine());
              WaitUntil(1'000 * kMs);
            }),
            0);
  late->Take();
  const std::vector<float> joined = Left(late->Between(700 * kMs, 1'000 * kMs));
  ASSERT_EQ(joined.size(), heard.size());
  // The same wave in the same phase, once the blocker has forgotten the level it joined at.
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_NEAR(joined[i], heard[i], 1e-4) << "frame " << i;
}

TEST_F(PcSpeakerTest, EveryMachineHasTheSpeaker) {
  for (const pc::ProfileInfo& profile : pc::AllProfiles()) {
    const SoundRecording& sound = Record(
        [] {
          Sound(2711);
          WaitUntil(500 * kMs);
        },
        profile.profile);
    EXPECT_NEAR(ZeroCrossingFrequency(Left(sound.Between(100 * kMs, 500 * kMs))), 440.125, 0.1) << profile.name;
  }
}

}  // namespace
}  // namespace test
