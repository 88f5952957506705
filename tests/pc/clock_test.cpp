#include "pc/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

namespace test {
namespace {

using std::chrono::microseconds;

// A host clock that moves only when the test moves it, or by sleeps that take as long as they are asked for.
struct HostTime {
  std::chrono::steady_clock::time_point now{};
  std::vector<microseconds> asked;  // the sleeps, in order
  pc::Clock::HostClock Reader() {
    return [this] { return now; };
  }
  void Pass(uint64_t us) { now += microseconds(us); }
  auto Sleep() {
    return [this](microseconds duration) {
      asked.push_back(duration);
      Pass(uint64_t(duration.count()));
    };
  }
};

TEST(Clock, FastModeJumpsToTheTargetWithoutSleepingAndIgnoresTheHost) {
  HostTime host;
  pc::Clock clock(pc::ClockMode::fast, host.Reader());
  clock.Advance(250);
  clock.WaitUntil(1'000'000, host.Sleep());
  EXPECT_EQ(clock.Now(), 1'000'000u);
  // A target that has passed leaves the clock where it is: time never runs backwards.
  clock.WaitUntil(10, host.Sleep());
  EXPECT_EQ(clock.Now(), 1'000'000u);
  EXPECT_TRUE(host.asked.empty());
  host.Pass(5'000'000);
  clock.Follow();
  EXPECT_EQ(clock.Now(), 1'000'000u);
  EXPECT_EQ(clock.Lead(), microseconds(0));
}

// However the host's sleeps turn out, a wait on the real clock ends at its target and nowhere else: the run
// passes the same emulated instants as on the fast clock.
struct RealWait {
  const char* what;
  int64_t slept;  // what the first sleep really takes, beyond what it was asked for (negative: it wakes early)
  std::vector<int64_t> asked;
  friend std::ostream& operator<<(std::ostream& out, const RealWait& wait) { return out << wait.what; }
};

class RealWaitTest : public testing::TestWithParam<RealWait> {};

TEST_P(RealWaitTest, EndsAtItsTarget) {
  const RealWait& wait = GetParam();
  HostTime host;
  pc::Clock clock(pc::ClockMode::real, host.Reader());
  clock.Advance(1'000);
  std::vector<int64_t> asked;
  clock.WaitUntil(9'000, [&](microseconds duration) {
    host.Pass(uint64_t(duration.count() + (asked.empty() ? wait.slept : 0)));
    asked.push_back(duration.count());
  });
  EXPECT_EQ(clock.Now(), 9'000u) << wait.what;
  EXPECT_EQ(asked, wait.asked) << wait.what;
}

INSTANTIATE_TEST_SUITE_P(
    Clock, RealWaitTest,
    testing::Values(RealWait{"a sleep as long as asked", 0, {9'000}},
                    RealWait{"a sleep that oversleeps", 1'300, {9'000}},
                    RealWait{"a sleep that input cuts short is asked again for the rest", -4'000, {9'000, 4'000}}));

TEST(Clock, AWaitMadeFastMeanwhileJumpsToItsTarget) {
  HostTime host;
  pc::Clock clock(pc::ClockMode::real, host.Reader());
  int sleeps = 0;
  clock.WaitUntil(50'000, [&](microseconds) {
    ++sleeps;
    clock.SetMode(pc::ClockMode::fast);
  });
  EXPECT_EQ(sleeps, 1);
  EXPECT_EQ(clock.Now(), 50'000u);
}

TEST(Clock, RealModeMeasuresHowFarItIsAhead) {
  HostTime host;
  pc::Clock clock(pc::ClockMode::real, host.Reader());
  clock.Advance(10'000);
  host.Pass(4'000);
  clock.Follow();
  EXPECT_EQ(clock.Lead(), microseconds(6'000));
  EXPECT_EQ(clock.Now(), 10'000u);
}

// A host that falls behind (a slow frame) never moves emulated time: the program runs on without sleeping until
// it is level again, so what it does at each emulated instant is what it does on the fast clock.
TEST(Clock, RealModeBehindTheHostRunsWithoutSleepingUntilLevel) {
  HostTime host;
  pc::Clock clock(pc::ClockMode::real, host.Reader());
  host.Pass(60'000);
  clock.Follow();
  EXPECT_EQ(clock.Now(), 0u);
  EXPECT_EQ(clock.Lead(), microseconds(0));
  clock.WaitUntil(40'000, host.Sleep());
  EXPECT_TRUE(host.asked.empty());
  clock.WaitUntil(70'000, host.Sleep());
  EXPECT_EQ(host.asked, std::vector{microseconds(10'000)});
}

TEST(Clock, RealModeForgivesALagBeyondTheLimit) {
  HostTime host;
  pc::Clock clock(pc::ClockMode::real, host.Reader());
  clock.Advance(2'000);
  host.Pass(2'000 + pc::Clock::kMaxCatchUp * 3 / 2);
  clock.Follow();
  EXPECT_EQ(clock.Now(), 2'000u);
  clock.WaitUntil(5'000, host.Sleep());
  EXPECT_EQ(host.asked, std::vector{microseconds(3'000)});
}

TEST(Clock, SwitchingToRealModeCarriesOnFromTheEmulatedTime) {
  HostTime host;
  pc::Clock clock(pc::ClockMode::fast, host.Reader());
  clock.WaitUntil(10'000'000, [](microseconds) {});
  host.Pass(300);
  clock.SetMode(pc::ClockMode::real);
  EXPECT_EQ(clock.Mode(), pc::ClockMode::real);
  EXPECT_EQ(clock.Now(), 10'000'000u);
  // Had the host clock not been re-anchored, a wait would ask to sleep for ten seconds.
  clock.WaitUntil(10'002'000, host.Sleep());
  EXPECT_EQ(host.asked, std::vector{microseconds(2'000)});
}

// Whichever way the two clocks have drifted apart while the host held the machine, real time carries on from
// the emulated time: here emulated time is ten seconds ahead, and would otherwise wait for them.
TEST(Clock, AfterAHoldRealTimeCarriesOnFromTheEmulatedTime) {
  HostTime host;
  pc::Clock clock(pc::ClockMode::real, host.Reader());
  clock.Advance(10'000'000);
  clock.Follow();
  EXPECT_EQ(clock.Lead(), std::chrono::seconds(10));
  clock.Reanchor();
  EXPECT_EQ(clock.Now(), 10'000'000u);
  EXPECT_EQ(clock.Lead(), microseconds(0));
  clock.WaitUntil(clock.Now() + 2'000, host.Sleep());
  EXPECT_EQ(host.asked, std::vector{microseconds(2'000)});
  EXPECT_EQ(clock.Now(), 10'002'000u);
}

TEST(Clock, SwitchingBackToFastModeKeepsTheTime) {
  HostTime host;
  pc::Clock clock(pc::ClockMode::real, host.Reader());
  clock.SetMode(pc::ClockMode::fast);
  clock.Advance(5'000'000);
  clock.SetMode(pc::ClockMode::real);
  clock.SetMode(pc::ClockMode::fast);
  EXPECT_EQ(clock.Now(), 5'000'000u);
  clock.Advance(1);
  EXPECT_EQ(clock.Now(), 5'000'001u);
}

}  // namespace
}  // namespace test
