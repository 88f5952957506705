#include "host/sound_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "e2e/wav_reading.h"
#include "host/wav_file.h"
#include "support/machine_fixture.h"

namespace host {
namespace {

using std::chrono::microseconds;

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

// An audio device of the test's own, which plays at the pace of the host's clock as a real one does.
class FakeDevice final : public SoundSink {
 public:
  void Write(std::span<const pc::StereoFrame> frames) override { written += frames.size(); }
  bool Playing() const override { return !stopped; }
  bool Live() const override { return true; }
  void Stop() override { stopped = true; }
  void Hold() override { ++holds; }

  size_t written = 0;
  bool stopped = false;
  int holds = 0;
};

class SoundOutputTest : public test::MachineTest {
 protected:
  void SetUp() override {
    pc::MachineOptions options;
    options.cards.emplace();
    Boot(options);
  }

  std::unique_ptr<WavFile> Wav() { return std::make_unique<WavFile>("zuba", dir.Path() / "sound.wav"); }

  // The sinks given, the device (when there is one) kept in `device` to be looked at.
  std::vector<std::unique_ptr<SoundSink>> Sinks(bool wav, bool withDevice) {
    std::vector<std::unique_ptr<SoundSink>> sinks;
    if (wav) sinks.push_back(Wav());
    if (withDevice) {
      auto fake = std::make_unique<FakeDevice>();
      device = fake.get();
      sinks.push_back(std::move(fake));
    }
    return sinks;
  }

  FakeDevice* device = nullptr;
};

TEST_F(SoundOutputTest, TheMixerListensExactlyWhileSomethingTakesTheSound) {
  {
    const SoundOutput nothing(machine(), Sinks(false, false));
    EXPECT_FALSE(machine().mixer().Listening());
  }
  {
    SoundOutput recording(machine(), Sinks(true, false));
    EXPECT_TRUE(machine().mixer().Listening());
    recording.Finish();
    EXPECT_FALSE(machine().mixer().Listening());
  }
  machine().clock().SetMode(pc::ClockMode::real);
  SoundOutput playing(machine(), Sinks(false, true));
  EXPECT_TRUE(machine().mixer().Listening());
  // The orderly quit's fast clock silences the device, and nobody is left to listen.
  machine().clock().SetMode(pc::ClockMode::fast);
  playing.Take();
  EXPECT_TRUE(device->stopped);
  EXPECT_FALSE(machine().mixer().Listening());
}

TEST_F(SoundOutputTest, TheRecordingGoesOnOnTheFastClockAfterTheDeviceHasStopped) {
  machine().clock().SetMode(pc::ClockMode::real);
  SoundOutput both(machine(), Sinks(true, true));
  machine().clock().Advance(10'000);
  both.Take();
  const size_t played = device->written;
  EXPECT_EQ(played, machine().mixer().Taken());
  machine().clock().SetMode(pc::ClockMode::fast);
  machine().clock().Advance(10'000);
  both.Take();
  EXPECT_TRUE(machine().mixer().Listening());
  EXPECT_EQ(device->written, played) << "the stopped device is given nothing more";
  both.Finish();
  const auto wav = test::ReadWav(dir.Path() / "sound.wav");
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->dataSize / 4, pc::Mixer::FrameAt(machine().clock().Now()));
}

TEST_F(SoundOutputTest, AHoldFadesTheDeviceOutAndLeavesTheRecordingAlone) {
  machine().clock().SetMode(pc::ClockMode::real);
  SoundOutput both(machine(), Sinks(true, true));
  both.Hold();
  EXPECT_EQ(device->holds, 1);
  EXPECT_FALSE(device->stopped);
  EXPECT_TRUE(machine().mixer().Listening());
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
    SoundOutput sound(machine(), Sinks(true, false));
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
    // The machine's mix hands on its share of the click.
    expected[2 * frame] = int16_t(std::lrint(float(write.value) / 100.0f * pc::kMixGain * 32767.0f));
    expected[2 * frame + 1] = int16_t(-expected[2 * frame]);
  }
  EXPECT_EQ(wav->samples, expected);
}

TEST_F(SoundOutputTest, EveryPollTakesTheSoundAndSleepsAreAsLongAsAsked) {
  machine().clock().SetMode(pc::ClockMode::real);
  RecordingHost shown;
  SoundOutput sound(machine(), Sinks(false, true));
  SoundingHost host(shown, sound);
  machine().clock().Advance(50'000);
  host.Poll();
  EXPECT_EQ(machine().mixer().Taken(), pc::Mixer::FrameAt(machine().clock().Now()));
  EXPECT_EQ(device->written, machine().mixer().Taken());
  host.Sleep(microseconds(55'000));
  host.Sleep(microseconds(500));
  EXPECT_EQ(shown.sleeps, (std::vector<microseconds>{microseconds(55'000), microseconds(500)}));
  EXPECT_EQ(shown.polls, 1);
}

}  // namespace
}  // namespace host
