#include "host/sound_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "e2e/wav_reading.h"
#include "support/machine_fixture.h"

namespace host {
namespace {

using std::chrono::microseconds;

TEST(AudioChoice, AutoPlaysWhereTheGameIsShownOnTheRealClock) {
  struct Case {
    Audio asked;
    Video shown;
    pc::ClockMode clock;
    bool opens;
  };
  for (const Case& c : std::vector<Case>{
           {Audio::automatic, Video::sdl, pc::ClockMode::real, true},
           {Audio::automatic, Video::terminal, pc::ClockMode::real, true},
           {Audio::automatic, Video::none, pc::ClockMode::real, false},
           {Audio::automatic, Video::sdl, pc::ClockMode::fast, false},
           {Audio::automatic, Video::terminal, pc::ClockMode::fast, false},
           {Audio::sdl, Video::none, pc::ClockMode::real, true},
           {Audio::none, Video::sdl, pc::ClockMode::real, false},
       }) {
    EXPECT_EQ(OpensAudioDevice(c.asked, c.shown, c.clock), c.opens)
        << int(c.asked) << " " << int(c.shown) << " " << int(c.clock);
  }
}

// A sound device of the test's own on port 2F0h: a write puts one frame into the mixer at the moment of the
// write, its value in hundredths on the left and its negative on the right.
class Click : public pc::Device {
 public:
  explicit Click(pc::Machine& machine) : machine_(machine) { machine.bus().Attach(0x2F0, 0x2F0, *this); }
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t, uint8_t value) override {
    if (!machine_.mixer().Listening()) return;
    const float level = float(value) / 100.0f;
    const pc::StereoFrame frame{level, -level};
    machine_.mixer().Add(pc::Mixer::FrameAt(machine_.clock().Now()), std::span(&frame, 1));
  }

 private:
  pc::Machine& machine_;
};

// A host that shows nothing and sleeps not at all, and keeps what it was asked.
class RecordingHost : public pc::Host {
 public:
  void Poll() override { ++polls; }
  void Sleep(microseconds duration) override { sleeps.push_back(duration); }
  int polls = 0;
  std::vector<microseconds> sleeps;
};

class SoundOutputTest : public test::MachineTest {
 protected:
  void SetUp() override {
    // Over SDL_AUDIODRIVER too: the test is the same whatever the environment asks for.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    pc::MachineOptions options;
    options.cards.emplace();
    Boot(options);
  }

  // SDL's audio device on the dummy driver, which plays into nothing at the pace of a real one.
  std::unique_ptr<SdlAudio> DummyAudio() {
    auto audio = std::make_unique<SdlAudio>(sdl);
    if (!audio->Opened()) return nullptr;
    return audio;
  }
  std::unique_ptr<WavFile> Wav() { return std::make_unique<WavFile>("zuba", dir.Path() / "sound.wav"); }

  SdlLibrary sdl;
};

TEST_F(SoundOutputTest, TheMixerListensExactlyWhileSomethingTakesTheSound) {
  {
    const SoundOutput nothing(machine(), nullptr, nullptr);
    EXPECT_FALSE(machine().mixer().Listening());
  }
  {
    SoundOutput recording(machine(), Wav(), nullptr);
    EXPECT_TRUE(machine().mixer().Listening());
    recording.Finish();
    EXPECT_FALSE(machine().mixer().Listening());
  }
  auto audio = DummyAudio();
  if (!audio) GTEST_SKIP() << "SDL's dummy audio did not open";
  machine().clock().SetMode(pc::ClockMode::real);
  SoundOutput playing(machine(), nullptr, std::move(audio));
  EXPECT_TRUE(machine().mixer().Listening());
  // The orderly quit's fast clock silences the device, and nobody is left to listen.
  machine().clock().SetMode(pc::ClockMode::fast);
  playing.Take();
  EXPECT_FALSE(machine().mixer().Listening());
}

TEST_F(SoundOutputTest, TheRecordingGoesOnOnTheFastClockAfterTheDeviceHasStopped) {
  auto audio = DummyAudio();
  if (!audio) GTEST_SKIP() << "SDL's dummy audio did not open";
  machine().clock().SetMode(pc::ClockMode::real);
  SoundOutput both(machine(), Wav(), std::move(audio));
  machine().clock().SetMode(pc::ClockMode::fast);
  both.Take();
  EXPECT_TRUE(machine().mixer().Listening());
  EXPECT_EQ(both.LongestSleep(microseconds(55'000)), microseconds(55'000));
}

TEST_F(SoundOutputTest, TheRecordingHasEveryFrameOfTheRunWithTheSoundAtTheFrameOfItsWrite) {
  const Click click(machine());
  struct Write {
    uint64_t us;
    uint8_t value;
  };
  // A run of 2.5 s and a bit, which no frame of the sound divides evenly.
  const std::vector<Write> writes{{0, 10}, {20, 20}, {41, 30}, {1'234'567, 40}, {2'500'000, 50}};
  constexpr uint64_t kEnd = 2'500'110;
  uint64_t end = 0;
  {
    RecordingHost shown;
    SoundOutput sound(machine(), Wav(), nullptr);
    SoundingHost host(shown, sound);
    machine().SetHost(&host);
    for (const Write& write : writes) {
      machine().At(write.us, [write] { pc::Out(0x2F0, write.value); });
    }
    machine().At(kEnd, [] {});
    while (machine().clock().Now() < kEnd) machine().Idle();
    end = machine().clock().Now();
    sound.Finish();
    machine().SetHost(nullptr);
    EXPECT_GT(shown.polls, 0);
  }
  const auto wav = test::ReadWav(dir.Path() / "sound.wav");
  ASSERT_TRUE(wav);
  ASSERT_TRUE(test::IsWholeStereoWav(*wav));
  EXPECT_EQ(pc::Mixer::FrameAt(end), pc::Mixer::FrameAt(kEnd));
  EXPECT_EQ(wav->dataSize / 4, pc::Mixer::FrameAt(end));
  std::vector<int16_t> expected(2 * pc::Mixer::FrameAt(end));
  for (const Write& write : writes) {
    // A write costs its microsecond on the bus before it lands.
    const uint64_t frame = pc::Mixer::FrameAt(write.us + 1);
    ASSERT_LT(frame, expected.size());
    expected[2 * frame] = int16_t(std::lrint(write.value / 100.0 * 32767));
    expected[2 * frame + 1] = int16_t(-expected[2 * frame]);
  }
  EXPECT_EQ(wav->samples, expected);
}

TEST_F(SoundOutputTest, WhileTheDevicePlaysNoSleepOutlastsItsQueueAndEveryPollTakesTheSound) {
  auto audio = DummyAudio();
  if (!audio) GTEST_SKIP() << "SDL's dummy audio did not open";
  machine().clock().SetMode(pc::ClockMode::real);
  RecordingHost shown;
  SoundOutput sound(machine(), nullptr, std::move(audio));
  SoundingHost host(shown, sound);
  // However long a sleep is asked for, it ends while the queue holds more than the low mark, whatever the device
  // has played meanwhile: the queue never holds more than the high mark.
  machine().clock().Advance(50'000);
  host.Poll();
  EXPECT_EQ(machine().mixer().Taken(), pc::Mixer::FrameAt(machine().clock().Now()));
  host.Sleep(microseconds(55'000));
  host.Sleep(microseconds(500));
  ASSERT_EQ(shown.sleeps.size(), 2u);
  EXPECT_LE(shown.sleeps[0], AudioQueue::TimeToLowMark(AudioQueue::kHighMark));
  EXPECT_GE(shown.sleeps[0], microseconds(1000));
  EXPECT_EQ(shown.sleeps[1], microseconds(500));
  EXPECT_EQ(shown.polls, 1);
}

TEST_F(SoundOutputTest, WithoutTheDeviceSleepsAreAsLongAsAsked) {
  RecordingHost shown;
  SoundOutput sound(machine(), Wav(), nullptr);
  SoundingHost host(shown, sound);
  host.Sleep(microseconds(55'000));
  EXPECT_EQ(shown.sleeps, std::vector<microseconds>{microseconds(55'000)});
}

}  // namespace
}  // namespace host
