#include "pc/devices/band_limited_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "pc/mixer.h"

namespace test {
namespace {

constexpr uint32_t kPhases = pc::FrameMoment::kPhases;

// What a mixer that somebody listens to gets from the steps: every frame from 0 on, taken at each Take.
class Listener {
 public:
  Listener() { mixer.SetListening(true); }
  void Take(uint64_t end) {
    mixer.Take(end, [this](std::span<const pc::StereoFrame> taken) {
      frames.insert(frames.end(), taken.begin(), taken.end());
    });
  }

  pc::Mixer mixer;
  std::vector<pc::StereoFrame> frames;
};

TEST(FrameMomentTest, AClocksTickFallsInItsFrameAtItsFractionOfIt) {
  struct Case {
    const char* what;
    uint64_t tick, ticks, frames;
    pc::FrameMoment moment;
  };
  for (const Case& c : {
           Case{"microsecond 0", 0, 1'000'000, 48'000, {0, 0}},
           Case{"microsecond 1: 0.048 of frame 0", 1, 1'000'000, 48'000, {0, 3145}},
           Case{"the second after an hour", 3'601'000'000, 1'000'000, 48'000, {172'848'000, 0}},
           Case{"a CMS cycle after a year", 7'159'090ULL * 31'536'000 + 1, 7'159'090, 48'000, {1'513'728'000'000, 439}},
           Case{"the last PIT clock before frame 1", 24, 3'579'545, 144'000, {0, 63'274}},
       }) {
    const pc::FrameMoment moment = pc::FrameMoment::OfTick(c.tick, c.ticks, c.frames);
    EXPECT_EQ(moment.frame, c.moment.frame) << c.what;
    EXPECT_EQ(moment.phase, c.moment.phase) << c.what;
  }
}

// Where a step is half way up, in frames: the middle of its rises, frame n rising from the moment of frame n - 1.
double Middle(std::span<const pc::StereoFrame> frames) {
  double moments = 0, rise = 0;
  for (size_t n = 1; n < frames.size(); ++n) {
    const double up = frames[n].left - frames[n - 1].left;
    moments += up * (static_cast<double>(n) - 0.5);
    rise += up;
  }
  return moments / rise;
}

TEST(BandLimitedStepsTest, AStepIsHalfWayUpItsDelayAfterItsMomentToAFractionOfAFrame) {
  // Without a DC blocker the steps hold their level, so that their rises can be weighed.
  for (const uint32_t phase : {0u, 1u, 777u, kPhases / 4, kPhases / 2, kPhases - 1}) {
    Listener listener;
    pc::BandLimitedSteps<1> steps(listener.mixer, 0);
    steps.Step({100, phase}, {0.5F});
    steps.Render(300);
    listener.Take(300);
    ASSERT_EQ(listener.frames.size(), 300u);
    const double moment = 100 + static_cast<double>(phase) / kPhases;
    EXPECT_NEAR(Middle(listener.frames), moment + pc::BandLimitedSteps<1>::kDelay, 1e-3) << phase;
    for (size_t n = 0; n <= 100; ++n) ASSERT_EQ(listener.frames[n].left, 0.0F) << "frame " << n << " is before it";
    EXPECT_NEAR(listener.frames.back().left, 0.5, 1e-6) << phase;
  }

  // A level made at the frame rate already is its frame's own, with no delay.
  Listener listener;
  pc::BandLimitedSteps<1> steps(listener.mixer, 0);
  steps.Put(20, {0.25F});
  steps.Render(40);
  listener.Take(40);
  EXPECT_EQ(listener.frames[19].left, 0.0F);
  EXPECT_EQ(listener.frames[20].left, 0.25F);
  EXPECT_EQ(listener.frames[39].left, 0.25F);
}

TEST(BandLimitedStepsTest, ALevelThatHoldsDiesAwayAtTheCornerOfItsBlockerToExactlyZero) {
  for (const double cornerHz : {5.0, 38.0}) {
    Listener listener;
    pc::BandLimitedSteps<2> steps(listener.mixer, cornerHz);
    steps.Step({10, 0}, {0.0F, 0.5F});  // the right side alone
    steps.Render(pc::Mixer::kSampleRate);
    listener.Take(pc::Mixer::kSampleRate);
    const std::vector<pc::StereoFrame>& frames = listener.frames;
    // One time constant of the blocker after the step's middle, the level is down to 1/e of it.
    const double middle = 10 + pc::BandLimitedSteps<2>::kDelay;
    const auto constant = static_cast<size_t>(std::lround(middle + pc::Mixer::kSampleRate / (2 * M_PI * cornerHz)));
    EXPECT_NEAR(frames[constant].right, 0.5 / M_E, 0.5 / M_E * 0.02) << cornerHz;
    size_t silent = frames.size();
    while (silent > 0 && frames[silent - 1].right == 0) --silent;
    EXPECT_GT(silent, constant) << cornerHz;
    EXPECT_LT(silent, frames.size() / 2) << cornerHz << ": exactly 0 from frame " << silent << " on";
    for (const pc::StereoFrame& frame : frames) ASSERT_EQ(frame.left, 0.0F) << cornerHz << ": the left side is silent";
  }
}

// A piece of steps on both sides: runs of close steps, a rest long enough to fall silent, a run longer than the
// frames the mixer gets at once, and levels put at the frame rate. `render` is called before each change with
// the frame it falls in. Gives the frame by which the piece has died away.
uint64_t Piece(pc::BandLimitedSteps<2>& steps, const std::function<void(uint64_t)>& render) {
  uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1'103'515'245 + 12'345; };
  uint64_t at = 50;
  for (int change = 0; change < 400; ++change) {
    at += change == 150 ? 9'000 : change % 97 == 0 ? 700 : next() % 9;
    const pc::FrameMoment moment{at, next() % kPhases};
    render(moment.frame);
    const float left = static_cast<float>(next() % 64) / 80;
    const float right = static_cast<float>(next() % 64) / 80;
    if (change % 50 == 49) {
      steps.Put(moment.frame + 1, {left, right});
    } else {
      steps.Step(moment, {left, right});
    }
  }
  return at + 30'000;
}

TEST(BandLimitedStepsTest, TheFramesAreTheSameHoweverTheRenderingIsCutIntoCalls) {
  struct Way {
    const char* what;
    uint64_t every;  // frames between renders on the way to each change; 0 for none
    bool atChanges;
  };
  std::vector<std::vector<pc::StereoFrame>> sounds;
  for (const Way& way : {Way{"once at the end", 0, false}, Way{"at every change", 0, true},
                         Way{"every 7 frames", 7, false}, Way{"every 600 frames and at changes", 600, true}}) {
    Listener listener;
    pc::BandLimitedSteps<2> steps(listener.mixer, 38);
    uint64_t rendered = 0;
    const auto render = [&](uint64_t end) {
      for (; way.every != 0 && rendered + way.every < end; rendered += way.every) {
        steps.Render(rendered + way.every);
        listener.Take(rendered + way.every);
      }
      if (way.atChanges) {
        steps.Render(end);
        listener.Take(end);
        rendered = end;
      }
    };
    const uint64_t end = Piece(steps, render);
    steps.Render(end);
    listener.Take(end);
    sounds.push_back(listener.frames);
    SCOPED_TRACE(way.what);
    ASSERT_EQ(sounds.back().size(), sounds.front().size());
    for (size_t n = 0; n < sounds.front().size(); ++n) {
      ASSERT_EQ(sounds.back()[n].left, sounds.front()[n].left) << "frame " << n;
      ASSERT_EQ(sounds.back()[n].right, sounds.front()[n].right) << "frame " << n;
    }
  }
  double loudest = 0;
  for (const pc::StereoFrame& frame : sounds.front()) loudest = std::max<double>(loudest, std::abs(frame.left));
  EXPECT_GT(loudest, 0.3);
  EXPECT_EQ(sounds.front().back().left, 0.0F) << "and it ends in silence";
}

TEST(BandLimitedStepsTest, WhileNobodyListensTheStepsOnlyMoveTheLevelOn) {
  Listener listener;
  listener.mixer.SetListening(false);
  pc::BandLimitedSteps<1> steps(listener.mixer, 0);
  steps.Step({100, 0}, {0.5F});
  steps.Render(1'000);
  listener.Take(1'000);
  listener.mixer.SetListening(true);
  // A step to where the level went meanwhile is no step; the next one rises from there.
  steps.Step({1'100, 0}, {0.5F});
  steps.Step({1'200, 0}, {0.75F});
  steps.Render(1'400);
  listener.Take(1'400);
  for (size_t n = 0; n <= 1'200; ++n) ASSERT_EQ(listener.frames[n].left, 0.0F) << "frame " << n;
  EXPECT_NEAR(listener.frames.back().left, 0.25, 1e-6);

  // A restart forgets what was heard and goes on in silence from the level it is given.
  steps.Restart(1'500, {1.0F});
  steps.Step({1'600, 0}, {0.5F});
  steps.Render(1'800);
  listener.Take(1'800);
  for (size_t n = 1'400; n <= 1'600; ++n) ASSERT_EQ(listener.frames[n].left, 0.0F) << "frame " << n;
  EXPECT_NEAR(listener.frames.back().left, -0.5, 1e-6);
}

}  // namespace
}  // namespace test
