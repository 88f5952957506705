// A whole game on the real clock passes the same emulated instants as on the fast clock, however the host's time
// goes by meanwhile: the test's host has a clock of its own, which the sleeps move, and some of its polls take a
// while, as a slow frame does, or stand still for long, as a stopped process does. And as every run starts from
// the program freshly loaded, the same game played again in the same process plays as the first.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "editions/zuba_program.h"
#include "host/session.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

// Steers through the first corners, into the ghosts, and gives up.
constexpr std::string_view kGame = "@500 ENTER @5900 LEFT @7000 UP @8200 RIGHT @9500 UP @12000 LEFT @16000 ESC";
// Lets the player go its own way until the ghosts catch it, on turns that their random numbers decide.
constexpr std::string_view kOwnWay = "@500 ENTER";

// The host's own clock, which only the host moves.
using HostTime = std::chrono::steady_clock::time_point;

class TimedHost : public pc::Host {
 public:
  TimedHost(pc::Machine& machine, const Options& options, HostTime& now)
      : session_(machine, options, "zuba"), now_(now) {}

  void Poll() override {
    session_.Poll();
    // Every 500th poll is a slow frame, every 20000th the process stopped for a second.
    ++polls_;
    if (polls_ % 500 == 0) now_ += std::chrono::milliseconds(30);
    if (polls_ % 20'000 == 0) now_ += std::chrono::seconds(1);
  }
  void Sleep(std::chrono::microseconds duration) override { now_ += duration; }

 private:
  Session session_;
  HostTime& now_;
  uint64_t polls_ = 0;
};

struct Played {
  std::string trace;
  std::string scores;
};

Played Play(pc::ClockMode clock, std::string_view keys = kGame, uint64_t quitMs = 20'000) {
  const test::ScratchDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) dir.CopyFrom(entry.path());
  std::string error;
  Options options;
  options.keys = ParseKeyScript(keys, error)->keys;
  options.quitAtUs = quitMs * 1000;
  HostTime now{};
  pc::MachineOptions machineOptions;
  machineOptions.clock = clock;
  machineOptions.hostClock = [&now] { return now; };
  machineOptions.directory = dir.Path();
  machineOptions.console = [](std::string_view text) { return text.size(); };
  pc::Machine machine(std::move(machineOptions));
  TimedHost host(machine, options, now);
  Played played;
  machine.SetHost(&host);
  machine.SetTrace([&played](std::string_view line) { played.trace += line; });
  EXPECT_EQ(pc::RunProgram(ZubaProgram), 0);
  machine.SetHost(nullptr);
  played.scores = dir.Read("SCORES.DAT");
  return played;
}

TEST(ClockModes, TheSameGameTwiceInOneProcessPlaysAlike) {
  const Played first = Play(pc::ClockMode::fast, kOwnWay, 30'000);
  const Played second = Play(pc::ClockMode::fast, kOwnWay, 30'000);
  ASSERT_GT(first.trace.size(), 10'000u) << "a game was played";
  EXPECT_EQ(second.trace, first.trace);
  EXPECT_EQ(second.scores, first.scores);
}

TEST(ClockModes, AGameOnTheRealClockPlaysAsOnTheFastClockInstantForInstant) {
  const Played fast = Play(pc::ClockMode::fast);
  const Played real = Play(pc::ClockMode::real);
  ASSERT_GT(fast.trace.size(), 10'000u) << "a game was played";
  EXPECT_EQ(real.trace, fast.trace);
  EXPECT_EQ(real.scores, fast.scores);
}

}  // namespace
}  // namespace host
