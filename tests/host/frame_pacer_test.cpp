#include "host/frame_pacer.h"

#include <gtest/gtest.h>

namespace host {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

const FramePacer::HostTime kStart = FramePacer::HostTime() + std::chrono::hours(1);

// How many frames are due over `emulatedMs` of emulated time that passes while `hostMs` of host time does,
// both looked at every `stepUs` microseconds of emulated time.
int FramesOver(FramePacer& pacer, double rate, uint64_t emulatedMs, uint64_t hostMs, uint64_t stepUs = 100) {
  int frames = 0;
  for (uint64_t now = 0; now < emulatedMs * 1000; now += stepUs) {
    const auto host = kStart + microseconds(now * hostMs / emulatedMs);
    if (pacer.Due(now, host, rate)) ++frames;
  }
  return frames;
}

TEST(FramePacer, FramesComeAtTheAdaptersRateOfEmulatedTime) {
  FramePacer sixty(microseconds(1'000'000 / 120));
  EXPECT_EQ(FramesOver(sixty, 60.0, 1000, 1000), 60);
  FramePacer seventy(microseconds(1'000'000 / 120));
  EXPECT_EQ(FramesOver(seventy, 70.0, 1000, 1000), 70);
}

TEST(FramePacer, TheHostsScreenHoldsFramesBackOnTheFastClock) {
  // Ten emulated seconds in one host second: no more frames than a 60 Hz screen shows in a second.
  FramePacer pacer(microseconds(1'000'000 / 60));
  const int frames = FramesOver(pacer, 70.0, 10'000, 1000);
  EXPECT_LE(frames, 60);
  EXPECT_GE(frames, 55);
}

TEST(FramePacer, FramesPassedByAreDroppedNotCaughtUp) {
  FramePacer pacer(microseconds(0));
  EXPECT_TRUE(pacer.Due(0, kStart, 50.0));
  EXPECT_FALSE(pacer.Due(19'999, kStart, 50.0));
  // The program held the machine for a second: one frame, then the next a period later.
  EXPECT_TRUE(pacer.Due(1'000'000, kStart + milliseconds(1000), 50.0));
  EXPECT_FALSE(pacer.Due(1'000'001, kStart + milliseconds(1000), 50.0));
  EXPECT_FALSE(pacer.Due(1'019'999, kStart + milliseconds(1020), 50.0));
  EXPECT_TRUE(pacer.Due(1'020'000, kStart + milliseconds(1020), 50.0));
}

TEST(FramePacer, TheWaitEndsWhenTheNextFrameMayBeDue) {
  FramePacer pacer(milliseconds(10));
  ASSERT_TRUE(pacer.Due(0, kStart, 50.0));
  EXPECT_EQ(pacer.Wait(5'000, kStart + milliseconds(5)), microseconds(15'000));  // the emulated frame time
  FramePacer held(milliseconds(30));
  ASSERT_TRUE(held.Due(0, kStart, 50.0));
  EXPECT_EQ(held.Wait(5'000, kStart + milliseconds(5)), microseconds(25'000));  // the screen's
  EXPECT_EQ(held.Wait(40'000, kStart + milliseconds(40)), microseconds(0));
}

TEST(FramePacer, AHurriedFrameIsDueAtOnce) {
  FramePacer pacer(microseconds(0));
  ASSERT_TRUE(pacer.Due(0, kStart, 60.0));
  pacer.Hurry();
  EXPECT_TRUE(pacer.Due(1, kStart + microseconds(1), 60.0));
}

}  // namespace
}  // namespace host
