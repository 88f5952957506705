#include "host/audio_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace host {
namespace {

using Frames = std::vector<pc::StereoFrame>;
// Frames as their samples, left and right in turn: what can be compared and printed.
using Samples = std::vector<float>;

Samples Flat(std::span<const pc::StereoFrame> frames) {
  Samples samples;
  for (const pc::StereoFrame& frame : frames) {
    samples.push_back(frame.left);
    samples.push_back(frame.right);
  }
  return samples;
}

// Frames whose left half counts them from `first` on in steps of 2^-16, below the full scale, and whose right
// half is its negative: which of them come out, and in what order, shows.
Frames Counted(size_t count, size_t first = 1) {
  Frames frames;
  for (size_t i = 0; i < count; ++i) {
    const float value = float(first + i) / 65536.0f;
    frames.push_back({value, -value});
  }
  return frames;
}

Samples Fed(AudioQueue& queue, size_t queued, const Frames& frames) { return Flat(queue.Feed(queued, frames)); }

// What the queue keeps of the frames that come until the next: two for the resampling, and the seam's.
constexpr size_t kKeptBack = 2 + AudioQueue::kMendFrames;

TEST(AudioQueue, BetweenTheMarksEveryFrameGoesOnAsItCame) {
  // From a queue that ends at the low mark to one that ends at the high mark.
  for (const size_t queued : {AudioQueue::kLowMark, AudioQueue::kTarget, AudioQueue::kHighMark - 300}) {
    AudioQueue queue;
    EXPECT_EQ(Fed(queue, queued, Counted(300)), Flat(Counted(300 - kKeptBack))) << queued;
  }
}

TEST(AudioQueue, TheSoundStartsWithSilenceUpToTheTarget) {
  AudioQueue queue;
  Samples played = Fed(queue, 0, Counted(48));
  EXPECT_EQ(played, Samples(2 * (AudioQueue::kTarget - AudioQueue::kMendFrames), 0.0f));
  const Samples next = Fed(queue, AudioQueue::kTarget - AudioQueue::kMendFrames, Counted(200, 49));
  played.insert(played.end(), next.begin(), next.end());
  // The frames that came end the target's length, and go on.
  Samples expected(2 * (AudioQueue::kTarget - 46), 0.0f);
  for (const float sample : Flat(Counted(46))) expected.push_back(sample);
  ASSERT_GT(played.size(), expected.size());
  EXPECT_EQ(Samples(played.begin(), played.begin() + std::ptrdiff_t(expected.size())), expected);
}

TEST(AudioQueue, FramesAreClippedToTheFullScale) {
  AudioQueue queue;
  const Frames loud(300, {1.5f, -3.0f});
  EXPECT_EQ(Fed(queue, AudioQueue::kTarget, loud), Flat(Frames(300 - kKeptBack, {1.0f, -1.0f})));
}

TEST(AudioQueue, TheFadeOutGoesFromTheLastFrameDownToSilenceWhichIsHeldAfterIt) {
  AudioQueue queue;
  Fed(queue, AudioQueue::kTarget, Frames(300, {0.8f, -0.4f}));
  const Frames fade = [&] {
    const auto out = queue.FadeOut();
    return Frames(out.begin(), out.end());
  }();
  ASSERT_EQ(fade.size(), AudioQueue::kMendFrames + AudioQueue::kFadeFrames) << "what was held back, then the fade";
  EXPECT_EQ(fade[AudioQueue::kMendFrames - 1].left, 0.8f);
  EXPECT_NEAR(fade[AudioQueue::kMendFrames].left, 0.8f, 0.01f);
  EXPECT_NEAR(fade[AudioQueue::kMendFrames].right, -0.4f, 0.01f);
  for (size_t i = AudioQueue::kMendFrames + 1; i < fade.size(); ++i) {
    EXPECT_LT(fade[i].left, fade[i - 1].left) << i;
    EXPECT_GT(fade[i].right, fade[i - 1].right) << i;
  }
  EXPECT_EQ(Flat(std::span(fade).last(1)), (Samples{0.0f, 0.0f}));
  EXPECT_EQ(Fed(queue, 0, {}), Samples(2 * (AudioQueue::kTarget - AudioQueue::kMendFrames), 0.0f));
}

// A device of the test's whose clock is `drift` off the host's: it takes 256 frames at a time from its queue at
// 48000 (1 + drift) frames a second, while the machine gives it 200 frames every 1/240 s, on a host clock of the
// test's. The frames given count up in small steps, so a frame held, a piece played twice or one left out shows
// in the steps between the frames the device plays.
struct Played {
  // From frame to frame played, in steps of the count: the least, the most, and how many were no step at all.
  double least = HUGE_VAL;
  double most = -HUGE_VAL;
  size_t held = 0;
  size_t lowest = SIZE_MAX;  // of the queue at the machine's writes, once it has settled
  size_t highest = 0;
};

Played PlayFor(double seconds, double drift) {
  constexpr double kStep = 1.0 / 8'388'608.0;  // 2^-23: a minute of frames stays below the full scale
  AudioQueue queue;
  std::vector<float> device;  // the queue's frames, their left sample
  size_t played = 0;
  double count = 0;
  double deviceTime = 0;
  Played out;
  float last = 0;
  for (int write = 0; write < int(seconds * 240); ++write) {
    const double now = write / 240.0;
    for (; deviceTime <= now; deviceTime += 256.0 / (48000.0 * (1.0 + drift))) {
      for (size_t i = 0; i < 256 && played < device.size(); ++i, ++played) {
        if (played > AudioQueue::kTarget) {
          const double step = (device[played] - last) / kStep;
          out.least = std::min(out.least, step);
          out.most = std::max(out.most, step);
          out.held += step == 0.0 ? 1 : 0;
        }
        last = device[played];
      }
    }
    const size_t queued = device.size() - played;
    if (now > 5.0) {
      out.lowest = std::min(out.lowest, queued);
      out.highest = std::max(out.highest, queued);
    }
    Frames frames;
    for (int i = 0; i < 200; ++i, ++count) frames.push_back({float(count * kStep), float(-count * kStep)});
    for (const pc::StereoFrame& frame : queue.Feed(queued, frames)) device.push_back(frame.left);
  }
  return out;
}

TEST(AudioQueue, TheRateFollowsADeviceThatIsALittleOffSoThatNoFrameIsHeldRepeatedOrLeftOut) {
  for (const double drift : {0.005, -0.005, 0.0003, 0.0}) {
    const Played played = PlayFor(60.0, drift);
    EXPECT_GT(played.lowest, AudioQueue::kLowMark) << drift;
    EXPECT_LT(played.highest, AudioQueue::kHighMark) << drift;
    // A step of the count is the frame that came after, a little more or less of it where the rate follows (and
    // the float's last bit, at a fourth of a step).
    EXPECT_GT(played.least, 0.5) << drift;
    EXPECT_LT(played.most, 1.5) << drift;
  }
}

TEST(AudioQueue, ADeviceFarOffIsMendedByCrossfadesNeverByAFrameHeld) {
  // SDL's disk driver plays about 7% fast; as slow as 11% with a delay.
  for (const double drift : {0.07, -0.11}) {
    const Played played = PlayFor(40.0, drift);
    EXPECT_EQ(played.held, 0u) << drift;
    // A piece of 12 ms played again or left out (576 frames): the count goes back or leaps on, in steps of no
    // more than the seam allows.
    EXPECT_TRUE(drift > 0 ? played.least < -1.0 : played.most > 2.0) << drift << ": it was mended";
    EXPECT_GT(played.least, -8.0) << drift;
    EXPECT_LT(played.most, 8.0) << drift;
  }
}

}  // namespace
}  // namespace host
