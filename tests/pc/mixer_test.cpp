#include "pc/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "pc/devices/system_control_port.h"
#include "pc/machine.h"
#include "pc/registers.h"
#include "support/machine_fixture.h"
#include "support/tone_meter.h"

namespace test {
namespace {

TEST(Mixer, AFrameIsTheTwentyFourThousandthOfASecondItFallsIn) {
  EXPECT_EQ(pc::Mixer::FrameAt(0), 0u);
  EXPECT_EQ(pc::Mixer::FrameAt(20), 0u);
  EXPECT_EQ(pc::Mixer::FrameAt(21), 1u);  // 1/48000 s is 20.83 us
  EXPECT_EQ(pc::Mixer::FrameAt(1'000'000), 48'000u);
  // A thousand hours, far beyond any run, and a time whose product with the rate would not fit in 64 bits.
  EXPECT_EQ(pc::Mixer::FrameAt(3'600'000'000'000), 172'800'000'000u);
  EXPECT_EQ(pc::Mixer::FrameAt(uint64_t{1} << 62), 221'360'928'884'514'619u);
}

TEST(Mixer, SumsTheDevicesOnEachSideAndHandsOnEachFrameOnceAtItsGain) {
  pc::Mixer mixer(0.5F);
  mixer.Add(0, std::vector<pc::StereoFrame>{{0.5f, 0.125f}, {0.25f, 0.25f}});
  mixer.Add(1, std::vector<pc::StereoFrame>{{0.25f, 0.375f}, {1.0f, 0.0f}});
  std::vector<pc::StereoFrame> taken;
  const auto take = [&](std::span<const pc::StereoFrame> frames) { taken.assign(frames.begin(), frames.end()); };
  // Half the sums.
  mixer.Take(2, take);
  EXPECT_EQ(Left(taken), (std::vector<float>{0.25f, 0.25f}));
  EXPECT_EQ(Right(taken), (std::vector<float>{0.0625f, 0.3125f}));
  // A device that is late adds nothing to what is gone; the rest of its frames still count.
  mixer.Add(1, std::vector<pc::StereoFrame>{{9.0f, 9.0f}, {0.5f, 0.75f}});
  // Frames nobody rendered are silence.
  mixer.Take(5, take);
  EXPECT_EQ(Left(taken), (std::vector<float>{0.75f, 0.0f, 0.0f}));
  EXPECT_EQ(Right(taken), (std::vector<float>{0.375f, 0.0f, 0.0f}));
  EXPECT_EQ(mixer.Taken(), 5u);
}

TEST(ToneMeter, HearsThePitchAndLoudnessOfATone) {
  std::vector<float> tone;
  for (int i = 0; i < 4800; ++i) tone.push_back(0.1f + 0.25f * static_cast<float>(std::sin(2 * M_PI * 440.0 * i / 48000)));
  EXPECT_NEAR(ZeroCrossingFrequency(tone), 440.0, 0.05);
  EXPECT_NEAR(Rms(tone), 0.25 / std::sqrt(2.0), 0.001) << "about its mean";
  EXPECT_NEAR(Peak(tone), 0.35, 0.001);
  EXPECT_EQ(ZeroCrossingFrequency(std::vector<float>(100, 0.5f)), 0.0) << "silence has no pitch";
}

// A sound source that notes when it was asked to render.
class Listener : public pc::SoundSource {
 public:
  void RenderUntil(uint64_t us) override { times.push_back(us); }
  std::vector<uint64_t> times;
};

class SoundMultiplexerTest : public MachineTest {};

TEST_F(SoundMultiplexerTest, TheBiosChoosesTheSourceOnlyOnTheMachinesThatHaveIt) {
  struct Case {
    pc::Profile profile;
    uint8_t bits;  // of port 61h after AH=80h with AL=3, from 0
  };
  for (const Case& c : {Case{pc::Profile::pcjr, 0x60}, Case{pc::Profile::tandy1000, 0x60},
                        Case{pc::Profile::tandySl, 0x60}, Case{pc::Profile::vga, 0x00}}) {
    pc::MachineOptions options;
    options.profile = c.profile;
    Boot(options);
    EXPECT_EQ(Run([&] {
                pc::Out(0x61, 0x03);
                pc::Registers r;
                r.ax = 0x8003;
                pc::Interrupt(0x1A, r);
                EXPECT_EQ(pc::In(0x61), 0x03 | c.bits) << pc::InfoOf(c.profile).name;
              }),
              0);
  }
}

TEST_F(SoundMultiplexerTest, AWatcherRendersItsSoundBeforeTheBitsChange) {
  Boot();
  Listener listener;
  machine().controlPort().Watch(listener);
  EXPECT_EQ(Run([] {
              pc::Out(0x61, 0x03);
              pc::Out(0x61, 0x03);  // no change, nothing to render
              pc::Out(0x61, 0x00);
            }),
            0);
  ASSERT_EQ(listener.times.size(), 2u);
  EXPECT_LT(listener.times[0], listener.times[1]);
}

}  // namespace
}  // namespace test
