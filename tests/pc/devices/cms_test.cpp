#include "pc/devices/cms_card.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/machine_fixture.h"
#include "support/tone_meter.h"

namespace test {
namespace {

// The chips' clock over 512: the frequency of octave 0 at frequency byte 510.
constexpr double kBaseHz = 7'159'090.0 / 512;
// The RMS of a channel at amplitude 15, a square wave between 0 and twice that, in the mix.
constexpr double kFull = 0.2 * pc::kMixGain;

class CmsCardTest : public MachineTest {
 protected:
  // A machine with one CMS card at `base`, and a recording of what it sounds.
  void Fit(uint16_t base = 0x220) {
    base_ = base;
    pc::MachineOptions options;
    options.cards = std::vector<pc::SoundCard>{{pc::SoundCard::Kind::cms, base}};
    Boot(options);
    recording.emplace(machine());
  }

  // Register `reg` of chip `chip` := `value`: the register to the address port, then the value to the data port.
  void Write(int chip, uint8_t reg, uint8_t value) const {
    pc::Out(static_cast<uint16_t>(base_ + 2 * chip + 1), reg);
    pc::Out(static_cast<uint16_t>(base_ + 2 * chip), value);
  }

  // Every register of both chips to 0, then sound on with the square waves synchronised.
  void Reset() const {
    for (int chip = 0; chip < 2; ++chip) {
      for (uint8_t reg = 0; reg < 0x20; ++reg) Write(chip, reg, 0);
      Write(chip, 0x1C, 0x03);
    }
  }

  // A tone on a channel as a program sets one: amplitude, frequency, its half of the pair's octave register, and
  // its bit of the frequency enable set by reading the register back through the data port. Returns the byte read.
  uint8_t Play(int chip, int channel, uint8_t amplitude, uint8_t frequency, uint8_t octave) const {
    Write(chip, static_cast<uint8_t>(channel), amplitude);
    Write(chip, static_cast<uint8_t>(0x08 + channel), frequency);
    Write(chip, static_cast<uint8_t>(0x10 + channel / 2), static_cast<uint8_t>(octave << (channel % 2 * 4)));
    const auto data = static_cast<uint16_t>(base_ + 2 * chip);
    pc::Out(static_cast<uint16_t>(data + 1), 0x14);
    const uint8_t enabled = pc::In(data);
    pc::Out(data, static_cast<uint8_t>(enabled | 1 << channel));
    return enabled;
  }

  // Lets emulated time run on to microsecond `us`.
  void WaitUntil(uint64_t us) {
    machine().At(us, [] {});
    while (Now() < us) pc::Idle();
  }
  uint64_t Now() { return machine().clock().Now(); }

  // Resets the chips, lets `setUp` write what it wants, and gives what the card sounds for `us` from 100 ms on,
  // when the start has settled.
  std::span<const pc::StereoFrame> Listen(uint64_t us, const std::function<void()>& setUp) {
    uint64_t start = 0;
    EXPECT_EQ(Run([&] {
                Reset();
                setUp();
                start = Now();
                WaitUntil(start + 100'000 + us);
              }),
              0);
    recording->Take();
    return recording->Between(start + 100'000, start + 100'000 + us);
  }

  std::optional<SoundRecording> recording;

 private:
  uint16_t base_ = 0x220;
};

TEST_F(CmsCardTest, AToneSoundsItsPitchAndLoudnessOnTheSidesOfItsAmplitude) {
  struct Case {
    std::string name;
    uint16_t base;
    int chip;
    int channel;
    uint8_t amplitude, frequency, octave;
    double hz;           // kBaseHz * 2^octave / (511 - frequency)
    double left, right;  // RMS; 0 for silence
  };
  const std::vector<Case> cases = {
      {"the game's 440 Hz, which the card's clock plays lower", 0x220, 0, 0, 0xFF, 227, 3, 393.876, kFull, kFull},
      {"amplitude 0", 0x220, 0, 0, 0x00, 227, 3, 393.876, 0, 0},
      {"the left nibble alone", 0x220, 0, 0, 0x0F, 227, 3, 393.876, kFull, 0},
      {"the right nibble alone, an odd channel", 0x220, 0, 1, 0xF0, 227, 3, 393.876, 0, kFull},
      {"the second chip of a card at 240h, amplitude 8", 0x240, 1, 5, 0x88, 100, 1, 68.042, kFull * 8 / 15,
       kFull * 8 / 15},
      // Of a square wave this high only the fundamental is below 20 kHz: 0.9 of its RMS.
      {"the highest note", 0x220, 0, 2, 0xFF, 255, 7, 6991.30, 0.9 * kFull, 0.9 * kFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fit(c.base);
    const std::span<const pc::StereoFrame> tone =
        Listen(500'000, [&] { Play(c.chip, c.channel, c.amplitude, c.frequency, c.octave); });
    ASSERT_FALSE(tone.empty());
    for (const auto& [side, rms] : {std::pair{Left(tone), c.left}, std::pair{Right(tone), c.right}}) {
      if (rms == 0) {
        EXPECT_EQ(Peak(side), 0.0) << "silent";
        continue;
      }
      EXPECT_NEAR(ZeroCrossingFrequency(side), c.hz, c.hz * 0.001);
      EXPECT_NEAR(Rms(side), rms, rms * 0.08);
    }
  }
}

TEST_F(CmsCardTest, ReadsGiveWhatTheCardAnswersAndItsLatchGivesBackItsByte) {
  constexpr uint16_t kBase = 0x230;
  Fit(kBase);
  struct Case {
    uint16_t offset;
    uint8_t before, after;  // read before and after 5Ah went to base+6 and A5h to base+7
  };
  const std::vector<Case> cases = {
      {0x0, 0xFF, 0xFF}, {0x1, 0xFF, 0xFF}, {0x2, 0xFF, 0xFF}, {0x3, 0xFF, 0xFF}, {0x4, 0x7F, 0x7F},
      {0x5, 0x7F, 0x7F}, {0x6, 0xFF, 0xFF}, {0x7, 0xFF, 0xFF}, {0xA, 0xFF, 0x5A}, {0xB, 0xFF, 0xA5},
      {0xF, 0xFF, 0xFF},
  };
  EXPECT_EQ(Run([&] {
              for (const Case& c : cases) EXPECT_EQ(pc::In(kBase + c.offset), c.before) << "base+" << c.offset;
              pc::Out(kBase + 0x6, 0x5A);
              pc::Out(kBase + 0x7, 0xA5);
              for (const Case& c : cases) EXPECT_EQ(pc::In(kBase + c.offset), c.after) << "base+" << c.offset;
              // The card takes 16 ports and no more: base-10h+4 is not its 7Fh.
              EXPECT_EQ(pc::In(kBase - 0x10 + 0x4), 0xFF);
            }),
            0);
}

TEST_F(CmsCardTest, ReadingTheEnableRegisterBackGivesFFhSoEveryChannelIsEnabled) {
  Fit();
  const std::vector<float> left = Left(Listen(300'000, [&] {
    EXPECT_EQ(Play(0, 0, 0x00, 227, 3), 0xFF);
    // Channel 3 gets its tone, but nobody writes its enable bit again.
    Write(0, 0x03, 0xFF);
    Write(0, 0x0B, 100);
    Write(0, 0x11, 0x20);
  }));
  EXPECT_NEAR(ZeroCrossingFrequency(left), kBaseHz * 4 / 411, 0.2);
  EXPECT_NEAR(Rms(left), kFull, 0.08 * kFull);
}

TEST_F(CmsCardTest, NoiseShiftsAtItsGeneratorsRate) {
  struct Case {
    uint8_t rate;     // register 16h for both generators
    double shiftsHz;  // an even rise and fall of random bits crosses its mean upwards a quarter as often
  };
  const std::vector<Case> cases = {
      {0x00, 7'159'090.0 / 256}, {0x11, 7'159'090.0 / 512}, {0x22, 7'159'090.0 / 1024},
      // The rate of the group's first channel: two shifts for each of its cycles, here 2 * 218.9 Hz.
      {0x33, 2 * kBaseHz * 8 / 511},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    Fit();
    const std::span<const pc::StereoFrame> noise = Listen(1'000'000, [&] {
      Write(0, 0x16, c.rate);
      Write(0, 0x08, 0);  // channels 0 and 3 at 218.9 Hz, silent themselves
      Write(0, 0x0B, 0);
      Write(0, 0x10, 0x03);
      Write(0, 0x11, 0x30);
      Write(0, 0x01, 0x0F);  // channel 1 on the left, 5 on the right, noise only
      Write(0, 0x05, 0xF0);
      Write(0, 0x15, 0x22);
    });
    for (const std::vector<float>& side : {Left(noise), Right(noise)}) {
      EXPECT_NEAR(ZeroCrossingFrequency(side), c.shiftsHz / 4, c.shiftsHz / 4 * 0.05);
      EXPECT_NEAR(Rms(side), kFull, 0.15 * kFull);
    }
  }
}

TEST_F(CmsCardTest, WithToneAndNoiseBothOnTheToneSoundsAtHalfItsHeightWhileTheNoiseIsHigh) {
  Fit();
  const std::vector<float> left = Left(Listen(1'000'000, [&] {
    Write(0, 0x16, 0x02);  // a shift every 1024 cycles
    Write(0, 0x15, 0x01);
    Play(0, 0, 0xFF, 227, 3);
  }));
  // Half the time 0, a quarter at the full height and a quarter at half of it: 0.829 of the RMS of the tone alone.
  EXPECT_NEAR(Rms(left), 0.829 * kFull, 0.04 * kFull);
}

TEST_F(CmsCardTest, AnEnvelopeStepsAtEachSelectOfItsRegisterWhenItTakesTheExternalClock) {
  struct Case {
    std::string name;
    uint8_t control;               // register 18h: enabled, the external clock, and the shape
    std::vector<int> left, right;  // the envelope after each step, of 16
  };
  const std::vector<Case> cases = {
      {"single decay", 0xA4, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0},
       {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 0, 0}},
      {"single attack", 0xAC, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0, 0},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0, 0}},
      {"repetitive triangle in 3 bits, the right inverted", 0xBB,
       {0, 0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 14, 14, 12, 12},
       {14, 14, 12, 12, 10, 10, 8, 8, 6, 6, 4, 4, 2, 2, 0, 0, 0, 0, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fit();
    std::vector<uint64_t> steps;
    EXPECT_EQ(Run([&] {
                Reset();
                Write(0, 0x18, c.control);
                Play(0, 2, 0xFF, 0, 5);  // 875.6 Hz
                for (size_t step = 0; step < c.left.size(); ++step) {
                  steps.push_back(Now());
                  WaitUntil(Now() + 150'000);
                  pc::Out(0x221, 0x18);
                }
              }),
              0);
    recording->Take();
    for (size_t step = 0; step < c.left.size(); ++step) {
      // Late in the step, when the level's DC has settled.
      const std::span<const pc::StereoFrame> frames = recording->Between(steps[step] + 100'000, steps[step] + 150'000);
      EXPECT_NEAR(Rms(Left(frames)), kFull * c.left[step] / 16, 0.02 * kFull) << "left after " << step << " steps";
      EXPECT_NEAR(Rms(Right(frames)), kFull * c.right[step] / 16, 0.02 * kFull) << "right after " << step << " steps";
    }
  }
}

TEST_F(CmsCardTest, AnEnvelopeOnItsOwnClockStepsWithEveryEdgeOfTheGroupsSecondChannel) {
  struct Case {
    std::string name;
    uint8_t secondFrequency, secondOctave;  // of channel 1, which is not heard itself
    uint8_t thirdOctave;                    // of channel 2, at frequency byte 0
  };
  const std::vector<Case> cases = {
      // 54.7 edges a second: a repetitive decay of 16 steps 3.42 times a second, heard as loudness.
      {"slow", 0, 0, 5},
      // 13982.6 edges a second: a saw of 873.9 Hz within each half of a 27.36 Hz wave.
      {"within a half wave", 255, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fit();
    const std::vector<float> left = Left(Listen(2'900'000, [&] {
      Write(0, 0x09, c.secondFrequency);
      Write(0, 0x10, static_cast<uint8_t>(c.secondOctave << 4));
      Write(0, 0x18, 0x86);
      Play(0, 2, 0xFF, 0, c.thirdOctave);
    }));
    const double sawHz = kBaseHz * (1 << c.secondOctave) / (511 - c.secondFrequency) * 2 / 16;
    if (sawHz > 100) {
      EXPECT_GT(Spectrum(left).PowerShare(sawHz), 0.1);
      continue;
    }
    std::vector<float> loudness;  // every 5 ms
    for (size_t at = 0; at + 240 <= left.size(); at += 240) {
      loudness.push_back(static_cast<float>(Rms(std::span(left).subspan(at, 240))));
    }
    EXPECT_NEAR(ZeroCrossingFrequency(loudness, 200), sawHz, 0.05);
  }
}

TEST_F(CmsCardTest, TheSyncBitStartsEverySquareWaveAgainTogether) {
  Fit();
  uint64_t synced = 0;
  EXPECT_EQ(Run([&] {
              Reset();
              Play(0, 0, 0x0F, 227, 3);  // left
              WaitUntil(Now() + 20'000);
              Play(0, 1, 0xF0, 227, 3);  // right, the same note from another edge
              Write(0, 0x10, 0x33);      // the octave of both
              WaitUntil(Now() + 200'000);
              synced = Now();
              Write(0, 0x1C, 0x03);
              WaitUntil(synced + 800'000);
            }),
            0);
  recording->Take();
  const auto difference = [](std::span<const pc::StereoFrame> frames) {
    float largest = 0;
    for (const pc::StereoFrame& frame : frames) largest = std::max(largest, std::abs(frame.left - frame.right));
    return largest;
  };
  EXPECT_GT(difference(recording->Between(synced - 100'000, synced)), 0.1f) << "apart before";
  EXPECT_LT(difference(recording->Between(synced + 500'000, synced + 800'000)), 1e-5f) << "together after";
}

TEST_F(CmsCardTest, SilenceIsExactlyZeroAtStartAndOnceAToneHasDied) {
  struct Case {
    std::string name;
    uint8_t reg, value;  // the write that ends the tone
  };
  const std::vector<Case> cases = {
      {"amplitude 0", 0x00, 0x00}, {"sound off", 0x1C, 0x00}, {"frequency enable off", 0x14, 0x00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fit();
    uint64_t start = 0, stop = 0;
    EXPECT_EQ(Run([&] {
                Reset();
                Play(0, 0, 0x00, 227, 3);  // set up, but at amplitude 0
                start = Now();
                WaitUntil(start + 100'000);
                Write(0, 0x00, 0xFF);
                WaitUntil(Now() + 300'000);
                stop = Now();
                Write(0, c.reg, c.value);
                WaitUntil(stop + 1'500'000);
              }),
              0);
    recording->Take();
    EXPECT_EQ(Peak(Left(recording->Between(0, start + 100'000))), 0.0) << "nothing before the tone";
    EXPECT_GT(Peak(Left(recording->Between(stop - 100'000, stop))), kFull);
    EXPECT_EQ(Peak(Left(recording->Between(stop + 1'000'000, stop + 1'500'000))), 0.0) << "nothing long after";
  }
}

TEST_F(CmsCardTest, HighNotesDoNotFoldBackIntoTonesOfTheirOwn) {
  Fit();
  const Spectrum left(Left(Listen(500'000, [&] { Play(0, 0, 0xFF, 255, 7); })));
  const double fundamental = kBaseHz * 128 / 256;
  EXPECT_GT(left.PowerShare(fundamental), 0.8);
  // A square wave's fifth and seventh harmonics, at 1/25 and 1/49 of its power, would fold to these.
  for (const double alias : {48'000 - 5 * fundamental, 7 * fundamental - 48'000}) {
    EXPECT_LT(left.PowerShare(alias), 1e-6) << alias << " Hz";
  }
}

TEST_F(CmsCardTest, TheSoundDoesNotDependOnHowOftenItIsTakenOrOnWhetherAnyoneListenedBefore) {
  struct Way {
    uint64_t takeEvery;  // microseconds between takes; 0 for one take at the end
    uint64_t listenFrom;
  };
  std::vector<std::vector<pc::StereoFrame>> sounds;
  for (const Way& way : {Way{0, 0}, Way{1'000, 0}, Way{0, 300'000}}) {
    Fit();
    machine().mixer().SetListening(way.listenFrom == 0);
    if (way.listenFrom > 0) machine().At(way.listenFrom, [this] { machine().mixer().SetListening(true); });
    const auto wait = [&](uint64_t us) {
      const uint64_t until = Now() + us;
      if (way.takeEvery == 0) return WaitUntil(until);
      while (Now() < until) {
        WaitUntil(std::min(until, Now() + way.takeEvery));
        recording->Take();
      }
    };
    // A piece for both chips that uses every generator: a tone with noise at the rate of its channel, an
    // envelope on the clock of a channel, noise at a fixed rate, and changes of them all on the way.
    EXPECT_EQ(Run([&] {
                Reset();
                Write(0, 0x00, 0x9F);
                Write(0, 0x08, 180);
                Write(0, 0x10, 0x34);
                Write(0, 0x02, 0xEE);
                Write(0, 0x0A, 30);
                Write(0, 0x11, 0x05);
                Write(0, 0x18, 0x8B);
                Write(0, 0x16, 0x03);
                Write(0, 0x14, 0x07);
                Write(0, 0x15, 0x01);
                Write(1, 0x03, 0x7C);
                Write(1, 0x04, 0x33);
                Write(1, 0x0C, 200);
                Write(1, 0x12, 0x02);
                Write(1, 0x16, 0x10);
                for (int note = 0; note < 16; ++note) {
                  wait(61'000);
                  Write(0, 0x08, static_cast<uint8_t>(150 + note * 6));
                  Write(1, 0x0B, static_cast<uint8_t>(note * 15));
                  Write(1, 0x14, static_cast<uint8_t>(note % 2 == 0 ? 0x18 : 0x10));
                  // The noise of the second chip goes unheard for a while and comes back where it would have been.
                  Write(1, 0x15, static_cast<uint8_t>(note % 3 == 0 ? 0x08 : 0x00));
                }
                wait(200'000);
              }),
              0);
    recording->Take();
    sounds.push_back(recording->frames);
  }
  ASSERT_GT(sounds[0].size(), 30'000u);
  ASSERT_EQ(sounds[1].size(), sounds[0].size());
  bool same = true;
  for (size_t i = 0; i < sounds[0].size() && same; ++i) {
    same = sounds[1][i].left == sounds[0][i].left && sounds[1][i].right == sounds[0][i].right;
  }
  EXPECT_TRUE(same) << "taken every millisecond";
  // Once the DC of what the late listener did not hear has died away, nothing tells it from the early one.
  ASSERT_EQ(sounds[2].size(), sounds[0].size());
  double largest = 0;
  for (size_t i = pc::Mixer::FrameAt(600'000); i < sounds[0].size(); ++i) {
    largest = std::max({largest, std::abs(double{sounds[2][i].left} - sounds[0][i].left),
                        std::abs(double{sounds[2][i].right} - sounds[0][i].right)});
  }
  EXPECT_LT(largest, 1e-4) << "listening from 300 ms";
  EXPECT_GT(Peak(Left(sounds[0])), 0.1);
}

}  // namespace
}  // namespace test
