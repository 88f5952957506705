#include "host/audio_queue.h"

#include <gtest/gtest.h>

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

TEST(AudioQueue, BetweenTheMarksEveryFrameGoesOnAsItCame) {
  // From a queue that ends at the low mark to one that ends at the high mark.
  for (const size_t queued : {AudioQueue::kLowMark - 96, AudioQueue::kTarget, AudioQueue::kHighMark - 96}) {
    AudioQueue queue;
    EXPECT_EQ(Fed(queue, queued, Counted(96)), Flat(Counted(96))) << queued;
  }
}

TEST(AudioQueue, BelowTheLowMarkTheQueueIsFilledToTheTargetWithTheLastFrameHeld) {
  AudioQueue queue;
  // At the start: silence before the first frames, so that the sound starts without a click.
  Samples expected(2 * (AudioQueue::kTarget - 48), 0.0f);
  for (const float sample : Flat(Counted(48))) expected.push_back(sample);
  EXPECT_EQ(Fed(queue, 0, Counted(48)), expected);
  // Run low later: the level of the last frame is held until the new frames, which end the queue.
  const size_t queued = AudioQueue::kLowMark - 11;
  expected = Flat(Frames(AudioQueue::kTarget - queued - 10, Counted(1, 48).front()));
  for (const float sample : Flat(Counted(10, 500))) expected.push_back(sample);
  EXPECT_EQ(Fed(queue, queued, Counted(10, 500)), expected);
}

TEST(AudioQueue, AboveTheHighMarkTheOldestFramesThatCameAreDroppedDownToTheTarget) {
  struct Case {
    size_t queued;
    size_t coming;
    size_t kept;  // the newest of them
  };
  for (const Case& c : std::vector<Case>{
           {0, AudioQueue::kHighMark + 1, AudioQueue::kTarget},
           {0, 48'000, AudioQueue::kTarget},  // a second at once, after the host was held up
           {AudioQueue::kTarget - 5, AudioQueue::kHighMark, 5},
           {AudioQueue::kTarget, AudioQueue::kHighMark, 0},
           {AudioQueue::kHighMark + 7, 1, 0},  // a queue that has more than it should takes nothing
       }) {
    AudioQueue queue;
    const Frames coming = Counted(c.coming);
    EXPECT_EQ(Fed(queue, c.queued, coming), Flat(std::span(coming).last(c.kept))) << c.queued << " + " << c.coming;
  }
}

TEST(AudioQueue, FramesAreClippedToTheFullScale) {
  AudioQueue queue;
  const Frames loud{{1.5f, -3.0f}, {-1.0f, 1.0f}, {0.25f, -0.25f}};
  EXPECT_EQ(Fed(queue, AudioQueue::kTarget, loud), (Samples{1.0f, -1.0f, -1.0f, 1.0f, 0.25f, -0.25f}));
}

TEST(AudioQueue, TheFadeOutGoesFromTheLastFrameDownToSilenceWhichIsHeldAfterIt) {
  AudioQueue queue;
  Fed(queue, AudioQueue::kTarget, {{0.8f, -0.4f}});
  const Frames fade = [&] {
    const auto out = queue.FadeOut();
    return Frames(out.begin(), out.end());
  }();
  ASSERT_EQ(fade.size(), AudioQueue::kFadeFrames);
  EXPECT_NEAR(fade.front().left, 0.8f, 0.01f);
  EXPECT_NEAR(fade.front().right, -0.4f, 0.01f);
  for (size_t i = 1; i < fade.size(); ++i) {
    EXPECT_LT(fade[i].left, fade[i - 1].left) << i;
    EXPECT_GT(fade[i].right, fade[i - 1].right) << i;
  }
  EXPECT_EQ(Flat(std::span(fade).last(1)), (Samples{0.0f, 0.0f}));
  EXPECT_EQ(Fed(queue, 0, {}), Samples(2 * AudioQueue::kTarget, 0.0f));
}

TEST(AudioQueue, TheTimeToTheLowMarkIsWhatIsQueuedAboveItAndAtLeastAMillisecond) {
  using std::chrono::microseconds;
  EXPECT_EQ(AudioQueue::TimeToLowMark(0), microseconds(1000));
  EXPECT_EQ(AudioQueue::TimeToLowMark(AudioQueue::kLowMark + 24), microseconds(1000));
  EXPECT_EQ(AudioQueue::TimeToLowMark(AudioQueue::kLowMark + 96), microseconds(2000));
  EXPECT_EQ(AudioQueue::TimeToLowMark(AudioQueue::kHighMark), microseconds(24'000));
}

}  // namespace
}  // namespace host
