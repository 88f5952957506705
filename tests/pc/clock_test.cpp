#include "pc/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace test {
namespace {

using std::chrono::microseconds;

TEST(Clock, FastModeJumpsToTheTargetWithoutSleeping) {
  pc::Clock clock(pc::ClockMode::fast);
  clock.Advance(250);
  std::vector<microseconds> sleeps;
  const auto sleep = [&](microseconds duration) { sleeps.push_back(duration); };

  clock.WaitUntil(1'000'000, sleep);
  EXPECT_EQ(clock.Now(), 1'000'000u);
  // A target that has passed leaves the clock where it is: time never runs backwards.
  clock.WaitUntil(10, sleep);
  EXPECT_EQ(clock.Now(), 1'000'000u);
  EXPECT_TRUE(sleeps.empty());
}

TEST(Clock, FastModeIgnoresTheHostClock) {
  pc::Clock clock(pc::ClockMode::fast);
  clock.Advance(7);
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  clock.Follow();
  EXPECT_EQ(clock.Now(), 7u);
}

TEST(Clock, SwitchingToRealModeCarriesOnFromTheEmulatedTime) {
  pc::Clock clock(pc::ClockMode::fast);
  clock.WaitUntil(10'000'000, [](microseconds) {});
  clock.SetMode(pc::ClockMode::real);
  EXPECT_EQ(clock.Mode(), pc::ClockMode::real);
  EXPECT_EQ(clock.Now(), 10'000'000u);

  // Had the host clock not been re-anchored, emulated time would stand still for ten host seconds, or a wait
  // would ask to sleep for them.
  clock.Follow();
  EXPECT_GE(clock.Now(), 10'000'000u);
  EXPECT_LE(clock.Now(), 10'000'000u + pc::Clock::kMaxCatchUp);
  const uint64_t target = clock.Now() + 2'000;
  std::vector<microseconds> sleeps;
  clock.WaitUntil(target, [&](microseconds duration) { sleeps.push_back(duration); });
  ASSERT_LE(sleeps.size(), 1u);
  if (!sleeps.empty()) {
    EXPECT_LE(sleeps[0].count(), 2'000);
  }
}

// Whichever way the two clocks have drifted apart while the host held the machine, real time carries on from
// the emulated time: here emulated time is ten seconds ahead, and would otherwise wait for them.
TEST(Clock, AfterAHoldRealTimeCarriesOnFromTheEmulatedTime) {
  pc::Clock clock(pc::ClockMode::real);
  clock.Advance(10'000'000);
  clock.Follow();
  EXPECT_GT(clock.Lead(), std::chrono::seconds(9));
  clock.Reanchor();
  EXPECT_EQ(clock.Now(), 10'000'000u);
  EXPECT_EQ(clock.Lead(), microseconds(0));
  std::vector<microseconds> sleeps;
  clock.WaitUntil(clock.Now() + 2'000, [&](microseconds duration) { sleeps.push_back(duration); });
  ASSERT_LE(sleeps.size(), 1u);
  if (!sleeps.empty()) {
    EXPECT_LE(sleeps[0].count(), 2'000);
  }
  EXPECT_GE(clock.Now(), 10'000'000u);
  EXPECT_LE(clock.Now(), 10'000'000u + pc::Clock::kMaxCatchUp);
}

TEST(Clock, SwitchingBackToFastModeKeepsTheTime) {
  pc::Clock clock(pc::ClockMode::real);
  clock.SetMode(pc::ClockMode::fast);
  clock.Advance(5'000'000);
  clock.SetMode(pc::ClockMode::real);
  clock.SetMode(pc::ClockMode::fast);
  const uint64_t before = clock.Now();
  EXPECT_GE(before, 5'000'000u);
  clock.Advance(1);
  EXPECT_EQ(clock.Now(), before + 1);
}

TEST(Clock, RealModeCatchesUpAtMostTheLimitAfterTheHostStood) {
  pc::Clock clock(pc::ClockMode::real);
  std::this_thread::sleep_for(microseconds(pc::Clock::kMaxCatchUp * 3 / 2));
  clock.Follow();
  EXPECT_EQ(clock.Now(), pc::Clock::kMaxCatchUp);
  // The rest of the stand-still is forgiven, not made up for by the next polls.
  clock.Follow();
  EXPECT_LT(clock.Now(), 2 * pc::Clock::kMaxCatchUp);
}

}  // namespace
}  // namespace test
