// The voices heard through each device of the virtual PC: the game's own drivers writing to the emulated chips,
// and what a recording of the machine's sound (as --wav writes it) hears of that.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/frames.h"
#include "game/start_tune.h"
#include "pc/machine.h"
#include "sound/devices/voice_driver.h"
#include "sound/sound_backend.h"
#include "sound/sound_toggle.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "support/tone_meter.h"

namespace test {
namespace {

struct Device {
  const char* name;
  pc::Profile profile;
  uint16_t device;
  uint16_t port;
  double pitch;  // of SetVoice(0, 440, 15, 0): the fundamental heard
};

void PrintTo(const Device& d, std::ostream* out) { *out << d.name; }

class SoundingTest : public GameTest, public ::testing::WithParamInterface<Device> {
 protected:
  void SetUp() override {
    pc::MachineOptions options;
    options.profile = GetParam().profile;
    Boot(options);
    for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) dir.CopyFrom(entry.path());
  }

  // Runs `body` after the start-up with the device chosen and started as the program starts it.
  void OnTheDevice(const std::function<void()>& body) {
    ASSERT_EQ(AfterStartUp([&] {
                SelectSoundDevice(GetParam().device, GetParam().port);
                ReadySoundDevice();
                StartSound();
                body();
                StopSound();
              }),
              0);
  }
};

TEST_P(SoundingTest, AVoiceSoundsItsPitchAndVolumeZeroAndTheStopAreSilent) {
  SoundRecording recording(machine());
  uint64_t on = 0, quiet = 0, stopped = 0;
  OnTheDevice([&] {
    on = Now();
    SetVoice(0, 440, 15, 0);
    WaitFrames(60);
    quiet = Now();
    SetVoice(0, 440, 0, 0);
    WaitFrames(60);
    SetVoice(0, 440, 15, 0);
    WaitFrames(30);
    stopped = Now();
    StopSound();
    WaitFrames(60);
    recording.Take();
  });
  const std::vector<float> tone = Left(recording.Between(on + 100'000, quiet));
  EXPECT_NEAR(Spectrum(tone).Partial(300, 500), GetParam().pitch, GetParam().pitch * 0.003);
  EXPECT_GT(Rms(tone), 0.1);
  // What is left of a tone a moment after it stopped is silence; the speaker's has no volume to turn down.
  if (GetParam().device != SOUND_DEVICE_SPEAKER) {
    EXPECT_LT(Peak(Left(recording.Between(quiet + 150'000, quiet + 450'000))), 0.001) << "volume 0";
  }
  EXPECT_LT(Peak(Left(recording.Between(stopped + 150'000, stopped + 450'000))), 0.001) << "StopSound";
}

TEST_P(SoundingTest, TheSoundKeyTurnsOffTheVoicesThatAreSounding) {
  SoundRecording recording(machine());
  uint64_t on = 0, off = 0;
  OnTheDevice([&] {
    gameState.soundOn = true;
    on = Now();
    SetVoice(0, 440, 15, 0);
    WaitFrames(60);
    off = Now();
    ToggleSoundOnKey('O');
    WaitFrames(60);
    EXPECT_FALSE(gameState.soundOn);
    recording.Take();
  });
  EXPECT_GT(Rms(Left(recording.Between(on + 100'000, off))), 0.1) << "the voice sounds";
  EXPECT_LT(Peak(Left(recording.Between(off + 150'000, off + 450'000))), 0.001) << "and the key silences it";
}

TEST_P(SoundingTest, TheStartTuneLasts578FramesAfterItsWaitAndSoundsFromItsFirstStep) {
  SoundRecording recording(machine());
  uint64_t start = 0, end = 0;
  OnTheDevice([&] {
    start = Now();
    PlayStartTune();
    end = Now();
    recording.Take();
  });
  EXPECT_NEAR(static_cast<double>(end - start), (20 + 578) * FRAME_US, FRAME_US);
  const uint64_t tune = start + static_cast<uint64_t>(20 * FRAME_US);
  EXPECT_LT(Peak(Left(recording.Between(start, tune))), 0.001) << "silent while it waits";
  EXPECT_GT(Rms(Left(recording.Between(tune, tune + 100'000))), 0.05) << "the first note at once";
  EXPECT_GT(Rms(Left(recording.Between(end - 300'000, end - 150'000))), 0.05) << "the last note to its end";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SoundingTest,
    ::testing::Values(Device{"Speaker", pc::Profile::vga, SOUND_DEVICE_SPEAKER, 0x61, 1193182.0 / 2711},
                      Device{"TandyChip", pc::Profile::tandy1000, SOUND_DEVICE_TANDY, 0xC0, 3579545.0 / (32 * 254)},
                      // The card's 7.15909 MHz clock: 13982.6 Hz * 2^3 / (511 - 227).
                      Device{"Cms", pc::Profile::vga, SOUND_DEVICE_CMS, 0x220, 7159090.0 / 512 * 8 / 284},
                      // F-number 293 at block 5: 293 * 49716 / 2^15 Hz.
                      Device{"Adlib", pc::Profile::vga, SOUND_DEVICE_ADLIB, 0x388, 293 * 49716.0 / 32768}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
