/*
 * Checks what QueuedAudio hands to a device as sound starts, pauses and ends. The tests call
 * Write, Hold and Stop, and the base class decides which frames reach the device's Queue and when
 * Start is called. The device keeps those frames, so the fades can be read off sample by sample.
 */
#include "host/queued_audio.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace host {
namespace {

// A device of the test's own, whose queue is only ever added to: what it was given, in order.
class Device final : public QueuedAudio {
 public:
  bool Opened() const override { return opened; }
  size_t Queued() const override { return queued.size(); }

  bool opened = true;
  bool started = false;
  std::vector<pc::StereoFrame> queued;

 private:
  void Queue(std::span<const pc::StereoFrame> frames) override {
    queued.insert(queued.end(), frames.begin(), frames.end());
  }
  void Start() override { started = true; }
};

// One constant level throughout, so any other level in the queue comes from a fade.
const std::vector<pc::StereoFrame> kLoud(AudioQueue::kTarget, {0.5f, -0.5f});

TEST(QueuedAudio, StartsWithItsFirstFramesAndEndsWithAFadeAfterWhichNothingPlays) {
  Device device;
  EXPECT_TRUE(device.Playing());
  EXPECT_FALSE(device.started);
  device.Write(kLoud);
  EXPECT_TRUE(device.started);
  ASSERT_FALSE(device.queued.empty());
  EXPECT_EQ(device.queued.back().left, 0.5f);
  device.Stop();
  EXPECT_FALSE(device.Playing());
  const size_t played = device.queued.size();
  // A straight fade from 0.5 goes down by 0.5 / kFadeFrames a frame; the last frame must be less
  // than two such steps above silence.
  EXPECT_LT(device.queued.back().left, 0.5f / AudioQueue::kFadeFrames * 2) << "down to silence";
  device.Write(kLoud);
  EXPECT_EQ(device.queued.size(), played) << "nothing after the end";
}

TEST(QueuedAudio, AHoldFadesOutAndTheSoundAfterItRisesFromSilence) {
  Device device;
  device.Write(kLoud);
  device.Hold();
  // Unlike Stop, a Hold leaves the device playing, and later writes are taken.
  EXPECT_TRUE(device.Playing());
  EXPECT_EQ(device.queued.back().left, 0.0f) << "faded out";
  device.queued.clear();  // played meanwhile
  device.Write(kLoud);
  ASSERT_GE(device.queued.size(), AudioQueue::kFadeFrames);
  EXPECT_EQ(device.queued.front().left, 0.0f);
  // Halfway up a straight rise to 0.5 the level is about 0.25, so 0.3 leaves a little room.
  EXPECT_LT(device.queued[AudioQueue::kFadeFrames / 2].left, 0.3f);
  EXPECT_EQ(device.queued.back().left, 0.5f) << "at the full level once the fade-in is over";
}

TEST(QueuedAudio, ADeviceThatDidNotOpenTakesNothing) {
  Device device;
  device.opened = false;
  EXPECT_FALSE(device.Playing());
  device.Write(kLoud);
  device.Hold();
  device.Stop();
  EXPECT_TRUE(device.queued.empty());
  EXPECT_FALSE(device.started);
}

}  // namespace
}  // namespace host
