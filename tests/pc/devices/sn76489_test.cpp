#include "pc/devices/sn76489.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/registers.h"
#include "support/machine_fixture.h"
#include "support/tone_meter.h"

namespace test {
namespace {

constexpr uint64_t kMs = 1000;
constexpr double kChipClock = 3'579'545;
constexpr double kFramesPerUs = 0.048;
// The RMS of a channel at full volume, a square wave that swings as far each way, in the mix.
constexpr double kFull = 0.2 * pc::kMixGain;

double ToneHz(int divider) { return kChipClock / (32.0 * divider); }

// The largest move of the sound from one frame to the next.
double LargestMove(std::span<const float> samples) {
  double largest = 0;
  for (size_t n = 1; n < samples.size(); ++n) {
    largest = std::max<double>(largest, std::abs(samples[n] - samples[n - 1]));
  }
  return largest;
}

// Where the sound steps, in frames from the start of `samples`, and which way: a run of frames that each move it
// by more than `threshold` the same way is one step, placed at the run's middle.
struct Edge {
  double frame;
  bool up;
};
std::vector<Edge> Edges(std::span<const float> samples, double threshold = 0.12) {
  std::vector<Edge> edges;
  size_t n = 1;
  while (n < samples.size()) {
    const float move = samples[n] - samples[n - 1];
    if (std::abs(move) <= threshold) {
      ++n;
      continue;
    }
    const size_t first = n;
    while (n < samples.size() && std::abs(samples[n] - samples[n - 1]) > threshold &&
           (samples[n] > samples[n - 1]) == (move > 0)) {
      ++n;
    }
    edges.push_back({(static_cast<double>(first + n) - 2) / 2, move > 0});
  }
  return edges;
}

class Sn76489Test : public MachineTest {
 protected:
  // A machine of `profile` that listens, with its chip routed to the speaker as the game's start does it.
  void Start(pc::Profile profile) {
    pc::MachineOptions options;
    options.profile = profile;
    Boot(options);
    recording_.emplace(machine());
    Route();
  }
  static void Route() {
    pc::Registers r;
    r.ax = 0x8003;
    pc::Interrupt(0x1A, r);
    pc::Out(0x61, 0x6C);
    pc::Interrupt(0x1A, r);
  }
  uint64_t Now() { return machine().clock().Now(); }
  // Writes the bytes to the chip and gives the time of the first.
  uint64_t Write(std::initializer_list<uint8_t> bytes, uint16_t port = 0xC0) {
    const uint64_t at = Now() + 1;
    for (const uint8_t byte : bytes) pc::Out(port, byte);
    return at;
  }
  void Wait(uint64_t us) {
    const uint64_t end = Now() + us;
    while (Now() < end) pc::Idle();
  }
  // The sound of emulated time [fromUs, toUs), which must have passed.
  std::vector<float> Sound(uint64_t fromUs, uint64_t toUs) {
    recording_->Take();
    return Left(recording_->Between(fromUs, toUs));
  }
  // What the chip sounds in the second that follows the bytes, once a tenth of a second has passed.
  std::vector<float> Second(std::initializer_list<uint8_t> bytes) {
    const uint64_t at = Write(bytes);
    Wait(1200 * kMs);
    return Sound(at + 100 * kMs, at + 1100 * kMs);
  }

  std::optional<SoundRecording> recording_;
};

TEST_F(Sn76489Test, TheBytesOfAToneSoundItsDividersPitchAtItsLoudness) {
  struct Case {
    const char* what;
    pc::Profile profile;
    std::initializer_list<uint8_t> bytes;
    double hz;
    double rms;
    double shape = 4 / M_PI;  // the fundamental's amplitude over the RMS: a square's
  };
  for (const Case& c : {
           Case{"440 Hz on voice 0, divider 254", pc::Profile::tandy1000, {0x8E, 0x0F, 0x90}, ToneHz(254), kFull},
           Case{"the same on the PCjr's chip", pc::Profile::pcjr, {0x8E, 0x0F, 0x90}, ToneHz(254), kFull},
           Case{"and on the Tandy 1000 SL", pc::Profile::tandySl, {0x8E, 0x0F, 0x90}, ToneHz(254), kFull},
           Case{"voice 1", pc::Profile::tandy1000, {0xAE, 0x0F, 0xB0}, ToneHz(254), kFull},
           Case{"voice 2, divider 127", pc::Profile::tandy1000, {0xCF, 0x07, 0xD0}, ToneHz(127), kFull},
           Case{"divider 0 counts as 1024", pc::Profile::tandy1000, {0x80, 0x00, 0x90}, ToneHz(1024), kFull},
           // 55 Hz asks for divider 2033; the chip keeps the data byte's low six bits: 0x3F1, 1009.
           Case{"55 Hz, beyond ten bits", pc::Profile::tandy1000, {0x81, 0x7F, 0x90}, ToneHz(1009), kFull},
           // Its harmonics are beyond what the frames carry, and no alias of them is left: a sine.
           Case{"a high note, divider 10", pc::Profile::pcjr, {0x8A, 0x00, 0x90}, ToneHz(10), 0.9 * kFull, M_SQRT2},
           Case{"attenuation 5, 10 dB down", pc::Profile::tandy1000, {0x8E, 0x0F, 0x95}, ToneHz(254),
                kFull * 2590 / 8191},
       }) {
    Start(c.profile);
    const std::vector<float> sound = Second(c.bytes);
    EXPECT_NEAR(ZeroCrossingFrequency(sound), c.hz, c.hz * 2e-4) << c.what;
    EXPECT_NEAR(Rms(sound), c.rms, c.rms * 0.05) << c.what;
    EXPECT_NEAR(Spectrum(sound).Amplitude(c.hz) / Rms(sound), c.shape, 0.02) << c.what;
  }
}

TEST_F(Sn76489Test, TheAttenuatorStepsByTwoDecibelsAndItsLastStepIsSilence) {
  Start(pc::Profile::tandy1000);
  const double loudest = Rms(Second({0x8E, 0x0F, 0x90}));
  for (const uint8_t attenuation : {1, 2, 7, 14}) {
    const double rms = Rms(Second({static_cast<uint8_t>(0x90 | attenuation)}));
    EXPECT_NEAR(20 * std::log10(rms / loudest), -2.0 * attenuation, 0.1) << int{attenuation};
  }
  const std::vector<float> off = Second({0x9F});
  EXPECT_EQ(Peak(std::span(off).subspan(off.size() / 2)), 0.0);
}

TEST_F(Sn76489Test, SilenceIsExactlyNothingAndATonesStartAndStopAreItsOwnEdges) {
  Start(pc::Profile::pcjr);
  Wait(200 * kMs);
  EXPECT_EQ(Peak(Sound(0, Now())), 0.0) << "switched on and routed, the chip is silent";
  const uint64_t on = Write({0x8E, 0x0F, 0x90});
  Wait(500 * kMs);
  const uint64_t off = Write({0x9F});
  Wait(1000 * kMs);
  const double edge = LargestMove(Sound(on + 100 * kMs, off - 10 * kMs));
  EXPECT_GT(edge, kFull);
  EXPECT_LE(LargestMove(Sound(on - 10 * kMs, on + 10 * kMs)), edge * 1.05);
  EXPECT_LE(LargestMove(Sound(off - 10 * kMs, off + 10 * kMs)), edge * 1.05);
  EXPECT_EQ(Peak(Sound(off + 700 * kMs, off + 1000 * kMs)), 0.0) << "the DC blocker settles to silence";
}

TEST_F(Sn76489Test, ThreeVoicesSoundTogetherBelowFullScale) {
  Start(pc::Profile::tandy1000);
  const uint64_t at = Write({0x8E, 0x0F, 0x90, 0xAA, 0x0C, 0xB0, 0xCA, 0x0A, 0xD0});  // dividers 254, 202, 170
  Wait(1200 * kMs);
  // Also as the chord starts, with its voices in step: they came from the same state at power-up.
  EXPECT_LT(Peak(Sound(at, at + 1100 * kMs)), 4 * kFull);
  const std::vector<float> sound = Sound(at + 100 * kMs, at + 1100 * kMs);
  const Spectrum spectrum(sound);
  const double square = 4 / M_PI * kFull;  // the fundamental of a full-volume square
  for (const int divider : {254, 202, 170}) {
    EXPECT_NEAR(spectrum.Amplitude(ToneHz(divider)), square, square * 0.05) << divider;
  }
  EXPECT_LT(spectrum.Amplitude(500.0), 0.01) << "and nothing in between";
  EXPECT_NEAR(Rms(sound), kFull * std::sqrt(3.0), 0.03);
}

TEST_F(Sn76489Test, TheNoiseChannelShiftsAtItsRatesAndPeriodicNoiseRepeatsEveryFifteenShifts) {
  struct Case {
    std::initializer_list<uint8_t> bytes;
    double shiftsPerSecond;
  };
  for (const pc::Profile profile : {pc::Profile::pcjr, pc::Profile::tandy1000}) {
    for (const Case& c : {Case{{0xE0, 0xF0}, kChipClock / 512}, Case{{0xE1, 0xF0}, kChipClock / 1024},
                          Case{{0xE2, 0xF0}, kChipClock / 2048},
                          Case{{0xC2, 0x03, 0xDF, 0xE3, 0xF0}, ToneHz(50)}}) {
      Start(profile);
      const std::vector<float> sound = Second(c.bytes);
      const double hz = c.shiftsPerSecond / 15;
      EXPECT_NEAR(ZeroCrossingFrequency(sound), hz, hz * 2e-3) << pc::InfoOf(profile).name << " " << hz;
      EXPECT_NEAR(Rms(sound), 2 * kFull * std::sqrt(14.0) / 15, 0.01) << "a pulse of one shift in fifteen";
    }
  }
}

// From a reset, white noise at 2048 clocks a shift, the output bit after each shift, read off the sound's steps.
std::string WhiteNoiseBits(std::span<const float> sound, double resetFrame, bool firstBit, size_t count) {
  const double framesPerShift = 2048 / kChipClock * pc::Mixer::kSampleRate;
  const double delay = pc::BandLimitedSteps<1>::kDelay;
  std::string bits;
  bool bit = firstBit;
  double from = resetFrame + delay;
  for (const Edge& edge : Edges(sound)) {
    if (edge.frame < from + 2) continue;  // the volume switched on with the reset
    bits.append(static_cast<size_t>(std::lround((edge.frame - from) / framesPerShift)), bit ? '1' : '0');
    bit = edge.up;
    from = edge.frame;
  }
  return bits.substr(0, count);
}

TEST_F(Sn76489Test, WhiteNoiseFollowsEachMakesTaps) {
  struct Case {
    pc::Profile profile;
    bool firstBit;  // what the reset register puts out
    const char* bits;
  };
  // The TI's 15-bit register feeds back the XOR of bits 0 and 1; the NCR's 16 bits the XNOR of bits 1 and 5, and
  // it puts out its bit 0 inverted.
  for (const Case& c : {Case{pc::Profile::pcjr, false, "000000000000010000000000000110000000000001010000"},
                        Case{pc::Profile::tandy1000, true, "111111111111110000000000011110000000111111110001"}}) {
    Start(c.profile);
    const uint64_t reset = Write({0xE6, 0xF0});
    Wait(100 * kMs);
    const std::vector<float> sound = Sound(0, Now());
    EXPECT_EQ(WhiteNoiseBits(sound, static_cast<double>(reset) * kFramesPerUs, c.firstBit, 48), c.bits)
        << pc::InfoOf(c.profile).name;
    EXPECT_NEAR(Rms(std::span(sound).subspan(sound.size() / 2)), kFull, 0.03) << "half the time up";
  }
}

TEST_F(Sn76489Test, TheTiResetsItsNoiseOnEveryWriteAndTheNcrOnlyWhenTheKindChanges) {
  const double framesPerShift = 512 / kChipClock * pc::Mixer::kSampleRate;
  const double delay = pc::BandLimitedSteps<1>::kDelay;
  for (const pc::Profile profile : {pc::Profile::pcjr, pc::Profile::tandy1000}) {
    Start(profile);
    Write({0xE0, 0xF0});
    Wait(30 * kMs);
    const uint64_t again = Write({0xE0});
    Wait(30 * kMs);
    const double againFrame = static_cast<double>(again) * kFramesPerUs + delay;
    // The pulses of periodic noise, each a step up, the TI's down, the NCR's inverted one down.
    const bool pulseUp = profile == pc::Profile::pcjr;
    std::vector<double> pulses;
    for (const Edge& edge : Edges(Sound(0, Now()))) {
      if (edge.up == pulseUp) pulses.push_back(edge.frame);
    }
    const auto after = std::ranges::upper_bound(pulses, againFrame);
    ASSERT_TRUE(after != pulses.begin() && after != pulses.end());
    const double sinceWrite = (*after - againFrame) / framesPerShift;
    const double sincePulse = (*after - *(after - 1)) / framesPerShift;
    if (profile == pc::Profile::pcjr) {
      // From a reset the register's one bit reaches the output on the 14th shift.
      EXPECT_GT(sinceWrite, 12.9);
      EXPECT_LT(sinceWrite, 14.1);
      EXPECT_GT(std::abs(sincePulse - 15), 0.5) << "the write broke the period";
    } else {
      EXPECT_NEAR(sincePulse, 15, 0.2) << "the period runs on";
    }
  }
}

TEST_F(Sn76489Test, TheNcrIgnoresDataBytesToTheVolumeAndNoiseRegistersWhereTheTiTakesTheirLowBits) {
  struct Case {
    pc::Profile profile;
    std::initializer_list<uint8_t> bytes;
    double hz;
    double rms;
  };
  const double pulse = 2 * kFull * std::sqrt(14.0) / 15;
  for (const Case& c : {
           // A data byte after the volume latch: the TI turns voice 0 off, the NCR keeps it.
           Case{pc::Profile::pcjr, {0x8E, 0x0F, 0x90, 0x0F}, 0, 0},
           Case{pc::Profile::tandy1000, {0x8E, 0x0F, 0x90, 0x0F}, ToneHz(254), kFull},
           // A data byte after the noise latch: the TI halves the rate of its periodic noise, the NCR does not.
           Case{pc::Profile::pcjr, {0xF0, 0xE0, 0x01}, kChipClock / 1024 / 15, pulse},
           Case{pc::Profile::tandy1000, {0xF0, 0xE0, 0x01}, kChipClock / 512 / 15, pulse},
           // The tone registers take data bytes on both.
           Case{pc::Profile::tandy1000, {0x90, 0x8E, 0x0F}, ToneHz(254), kFull},
       }) {
    Start(c.profile);
    const std::vector<float> sound = Second(c.bytes);
    EXPECT_NEAR(ZeroCrossingFrequency(sound), c.hz, c.hz * 2e-3) << pc::InfoOf(c.profile).name;
    EXPECT_NEAR(Rms(sound), c.rms, 0.01) << pc::InfoOf(c.profile).name;
  }
}

TEST_F(Sn76489Test, ThePcjrHearsItsChipOnlyWhenTheMultiplexerChoosesItAndTheTandyAlways) {
  struct Case {
    pc::Profile profile;
    bool heardAtStart;  // the multiplexer on the timer
    bool heardOnChip;
  };
  for (const Case& c : {Case{pc::Profile::pcjr, false, true}, Case{pc::Profile::tandy1000, true, true},
                        Case{pc::Profile::tandySl, true, true}}) {
    pc::MachineOptions options;
    options.profile = c.profile;
    Boot(options);
    recording_.emplace(machine());
    const uint64_t on = Write({0x8E, 0x0F, 0x90});
    Wait(300 * kMs);
    const uint64_t routed = Now();
    Route();
    Wait(300 * kMs);
    const uint64_t timer = Now();
    pc::Out(0x61, 0x0C);  // bits 5 and 6 back on the timer
    Wait(300 * kMs);
    const char* name = pc::InfoOf(c.profile).name.data();
    EXPECT_NEAR(Rms(Sound(on + 100 * kMs, routed)), c.heardAtStart ? kFull : 0.0, 0.02) << name;
    EXPECT_NEAR(Rms(Sound(routed + 100 * kMs, timer)), c.heardOnChip ? kFull : 0.0, 0.02) << name;
    EXPECT_NEAR(Rms(Sound(timer + 200 * kMs, Now())), c.heardAtStart ? kFull : 0.0, 0.02) << name;
  }
}

TEST_F(Sn76489Test, ThePcjrsMultiplexerSwitchesTheChipAtTheMomentItIsSet) {
  pc::MachineOptions options;
  options.profile = pc::Profile::pcjr;
  Boot(options);
  recording_.emplace(machine());
  Write({0x81, 0x00, 0x90});  // a steady level: a tone too high to hear at full volume
  Wait(100 * kMs);
  const uint64_t in = Now();
  Route();
  Wait(100 * kMs);
  const uint64_t out = Now();
  pc::Out(0x61, 0x0C);
  Wait(100 * kMs);
  const std::vector<Edge> edges = Edges(Sound(0, Now()), 0.05);
  ASSERT_EQ(edges.size(), 2u);
  const double delay = pc::BandLimitedSteps<1>::kDelay;
  EXPECT_TRUE(edges[0].up);
  EXPECT_NEAR(edges[0].frame, static_cast<double>(in) * kFramesPerUs + delay, 1.0);
  EXPECT_FALSE(edges[1].up);
  EXPECT_NEAR(edges[1].frame, static_cast<double>(out) * kFramesPerUs + delay, 1.0);
}

TEST_F(Sn76489Test, ItAnswersAtC0hAndItsMirrorsAndCannotBeRead) {
  struct Case {
    uint16_t port;
    double rms;
  };
  for (const Case& c : {Case{0xC0, kFull}, Case{0xC3, kFull}, Case{0xC7, kFull}, Case{0xC8, 0.0}, Case{0xBF, 0.0}}) {
    Start(pc::Profile::tandy1000);
    const uint64_t at = Write({0x8E, 0x0F, 0x90}, c.port);
    EXPECT_EQ(pc::In(c.port), 0xFF);
    Wait(300 * kMs);
    EXPECT_NEAR(Rms(Sound(at + 100 * kMs, Now())), c.rms, 0.01) << std::hex << c.port;
  }
}

TEST_F(Sn76489Test, ATooHighDividerSoundsAsItsAverageAndNoWhistle) {
  Start(pc::Profile::tandy1000);
  for (const uint8_t low : {0x01, 0x04}) {
    const std::vector<float> sound = Second({static_cast<uint8_t>(0x80 | low), 0x00, 0x90});
    EXPECT_LT(Peak(std::span(sound).subspan(sound.size() / 2)), 1e-3) << int{low};
  }
}

class Sn76489RenderTest : public Sn76489Test {
 protected:
  // A script of writes, its sound taken at every millisecond and write or only at its end.
  std::vector<pc::StereoFrame> Scripted(bool takeOften) {
    Start(pc::Profile::pcjr);
    // The timer at 1000 Hz, so that waiting ends every millisecond.
    pc::Out(0x43, 0x34);
    pc::Out(0x40, 0xA9);
    pc::Out(0x40, 0x04);
    const auto step = [&](std::initializer_list<uint8_t> bytes, uint64_t ms) {
      if (takeOften) recording_->Take();
      Write(bytes);
      for (uint64_t end = Now() + ms * kMs; Now() < end;) {
        pc::Idle();
        if (takeOften) recording_->Take();
      }
    };
    step({0x8E, 0x0F, 0x90}, 40);
    step({0xE4, 0xF2}, 35);                    // white noise joins
    step({0xAB, 0x05, 0xB3, 0xC1, 0xD0}, 25);  // voice 1, and voice 2 too high to hear
    step({0x85, 0x02}, 30);                    // a new divider for voice 0
    pc::Out(0x61, 0x0C);                       // the multiplexer away from the chip and back
    step({0xE7}, 20);
    Route();
    step({0x9F, 0xBF, 0xDF, 0xFF}, 60);
    recording_->Take();
    return recording_->frames;
  }
};

TEST_F(Sn76489RenderTest, TheSoundDoesNotDependOnHowOftenItIsRendered) {
  const std::vector<pc::StereoFrame> once = Scripted(false);
  const std::vector<pc::StereoFrame> often = Scripted(true);
  ASSERT_EQ(once.size(), often.size());
  ASSERT_GT(once.size(), 9000u);
  size_t differing = 0;
  for (size_t i = 0; i < once.size(); ++i) {
    if (once[i].left != often[i].left || once[i].right != often[i].right) ++differing;
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_GT(Rms(Left(once)), 0.1);
}

}  // namespace
}  // namespace test
