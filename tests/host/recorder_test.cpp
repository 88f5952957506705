#include "host/recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "host/key_codes.h"
#include "host/session.h"
#include "pc/machine.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

pc::MachineOptions MachineIn(const test::ScratchDir& dir) {
  pc::MachineOptions options;
  options.directory = dir.Path();
  options.console = [](std::string_view text) { return text.size(); };
  return options;
}

// What the game is given, as it would see it: every key in the buffer and every state of the joystick, with the
// emulated time it came at.
struct Given {
  std::vector<std::pair<uint64_t, uint16_t>> keys;
  std::vector<std::pair<uint64_t, pc::Sticks>> sticks;
  bool operator==(const Given&) const = default;
};

// Runs `machine` to `endUs` a poll every 250 microseconds, as a program that reads the keyboard and the game
// port would, calling `input` before each poll for what a player does then.
Given Watch(pc::Machine& machine, uint64_t endUs, const std::function<void(uint64_t)>& input) {
  Given given;
  for (uint64_t now = 250; now <= endUs; now += 250) {
    machine.clock().WaitUntil(now, [](auto) {});
    input(now);
    machine.Poll();
    while (const auto key = machine.keyboard().Pop()) given.keys.emplace_back(machine.clock().Now(), *key);
    if (given.sticks.empty() || given.sticks.back().second != machine.gamePort().Get()) {
      given.sticks.emplace_back(machine.clock().Now(), machine.gamePort().Get());
    }
  }
  return given;
}

pc::Sticks Pad(double x, double y, bool a) { return {.axes = {x, y, 0.0, 0.0}, .buttons = {a, false, false, false}}; }

// A game played with keys typed, keys of a script and a gamepad moved, then the quit: the recording, replayed,
// gives the game the same at the same times, though the pad is gone and the keys typed meanwhile are left out.
TEST(Recorder, WhatTheGameWasGivenIsGivenAgainByTheRecording) {
  const test::ScratchDir dir;
  const std::filesystem::path file = dir.Path() / "game.keys";
  Given recorded;
  {
    pc::Machine machine(MachineIn(dir));
    Options options;
    options.keys = {{1'000, 'a'}, {30'500, keys::kEnter}};
    Recorder recorder("zuba", file, FactsOfTheRun("zuba", machine, options));
    ASSERT_EQ(recorder.OpenError(), "");
    Session session(machine, options, "zuba", &recorder);
    recorded = Watch(machine, 60'000, [&](uint64_t now) {
      if (now == 2'000) session.Type(0x1E61);
      if (now == 5'000) session.FromPad(Pad(0.0, 0.0, false));
      if (now == 10'250) session.FromPad(Pad(-0.30000000000000004, 1.0, true));
      if (now == 12'000) session.FromPad(Pad(-0.30000000000000004, 1.0, true));
      if (now == 20'000) session.FromPad({});
      if (now == 25'000) session.FromPad(Pad(0.5, 0.0, false));
      if (now == 40'000) session.Quit();
      if (now == 50'000) session.Type('z');
    });
  }
  const std::string text = dir.Read("game.keys");
  EXPECT_TRUE(
      text.ends_with("@1 a\n@2.001 0x1e61\n@5.001 JX=0\n@10.251 JX=-0.30000000000000004 JY=1 JB0\n@20.001 JOFF\n"
                     "@25.001 JX=0.5\n@30.500 ENTER\n@40.001 QUIT\n@50.001 z\n"))
      << text;

  std::string error;
  const std::optional<KeyScript> script = ReadKeyScript(file, error);
  ASSERT_TRUE(script.has_value()) << error;
  pc::Machine machine(MachineIn(dir));
  Options options;
  options.keys = script->keys;
  options.sticks = script->sticks;
  options.quitAtUs = script->quitUs;
  options.recordedWith = script->recordedWith;
  Session session(machine, options, "zuba");
  const Given replayed = Watch(machine, 60'000, [&](uint64_t now) {
    session.Type('q');
    if (now == 7'000) session.FromPad(Pad(1.0, 1.0, true));
  });
  EXPECT_EQ(replayed.keys, recorded.keys);
  // The replay's joystick is plugged in from the start, at rest, as the pad was at its first move; from then on
  // the two are the same.
  ASSERT_EQ(recorded.sticks.size(), 5u);
  EXPECT_EQ(recorded.sticks[1], std::make_pair(uint64_t{5'001}, pc::Sticks::AtRest()));
  EXPECT_EQ(replayed.sticks.front(), std::make_pair(uint64_t{251}, pc::Sticks::AtRest()));
  EXPECT_EQ(std::vector(replayed.sticks.begin() + 1, replayed.sticks.end()),
            std::vector(recorded.sticks.begin() + 2, recorded.sticks.end()));
  EXPECT_TRUE(session.Quitting());
}

// A host on the real clock whose player types a key at the first sleep, or at the third poll, the host's clock
// of its own passing only by the sleeps.
class TypingHost : public pc::Host {
 public:
  explicit TypingHost(bool inASleep) : inASleep_(inASleep) {}
  void Poll() override {
    if (!inASleep_ && ++polls_ == 3) session->Type('k');
  }
  void Sleep(std::chrono::microseconds duration) override {
    if (inASleep_ && std::exchange(inASleep_, false)) session->Type('k');
    hostTime += duration;
  }
  pc::Clock::HostClock Clock() {
    return [this] { return hostTime; };
  }

  Session* session = nullptr;
  std::chrono::steady_clock::time_point hostTime{};

 private:
  bool inASleep_;
  int polls_ = 0;
};

// The emulated time at which a program that looks for a key and waits for the next tick when there is none
// finds it.
uint64_t FoundAt(pc::Machine& machine) {
  while (!machine.dos().KeyReady()) machine.Idle();
  return machine.clock().Now();
}

// A key typed while the program waits reaches it when the wait ends, and one typed at a poll at the next poll
// point: the replay puts it where the program found it, though the replay's program looks for it at the same
// instants before it came.
TEST(Recorder, AKeyTypedIsFoundAtTheSameInstantInTheReplay) {
  for (const bool inASleep : {true, false}) {
    SCOPED_TRACE(inASleep ? "typed in a sleep" : "typed at a poll");
    const test::ScratchDir dir;
    const std::filesystem::path file = dir.Path() / "game.keys";
    uint64_t found = 0;
    {
      TypingHost host(inASleep);
      pc::MachineOptions machineOptions = MachineIn(dir);
      machineOptions.clock = pc::ClockMode::real;
      machineOptions.hostClock = host.Clock();
      pc::Machine machine(std::move(machineOptions));
      Recorder recorder("zuba", file, {});
      Session session(machine, {}, "zuba", &recorder);
      host.session = &session;
      machine.SetHost(&host);
      found = FoundAt(machine);
      machine.SetHost(nullptr);
    }
    std::string error;
    const std::optional<KeyScript> script = ReadKeyScript(file, error);
    ASSERT_TRUE(script.has_value()) << error;
    ASSERT_EQ(script->keys.size(), 1u);
    pc::Machine machine(MachineIn(dir));
    Options options;
    options.keys = script->keys;
    const Session session(machine, options, "zuba");
    EXPECT_EQ(FoundAt(machine), found);
    EXPECT_GT(found, inASleep ? pc::Machine::kLongestIdle / 2 : 0) << "a wait went by before it";
  }
}

TEST(Recorder, AReplayNamesTheFirstFactThatDiffers) {
  const std::vector<RecordedFact> run{{"program", "zuba"}, {"version", "1.2"},  {"machine", "vga"},
                                      {"adapter", "vga"},  {"cards", "adlib"},  {"switches", "/cms"},
                                      {"heap", "26624"},   {"joystick", "auto"}};
  struct Case {
    std::vector<RecordedFact> recorded;
    std::string differs;
  };
  for (const Case& c : std::vector<Case>{
           {{}, ""},
           {run, ""},
           {{{"machine", "vga"}, {"cards", "adlib"}}, ""},
           {{{"program", "zubatandy"}}, "it was recorded by zubatandy, and this is zuba"},
           {{{"version", "1.1"}}, "it was recorded by version 1.1, and this is version 1.2"},
           {{{"adapter", "ega"}}, "it was recorded with --adapter=ega, and this run has --adapter=vga"},
           {{{"switches", ""}}, "it was recorded without switches, and this run has the switches '/cms'"},
           {{{"switches", "/joy"}}, "it was recorded with the switches '/joy', and this run has the switches '/cms'"},
           {{{"joystick", "none"}, {"heap", "1"}},
            "it was recorded with --joystick=none, and this run has --joystick=auto"},
           {{{"heap", "1\x1b[2J"}}, "it was recorded with --heap=1\\e[2J, and this run has --heap=26624"},
       }) {
    const std::string differs = WhatDiffers(c.recorded, run);
    EXPECT_EQ(differs, c.differs.empty() ? "" : c.differs + ": the game would not play out as it did");
  }
}

TEST(Recorder, TheSwitchesAreTheSameInAnyLetterCaseAndAnyOrderAsTheGameReadsThem) {
  const std::vector<RecordedFact> run{{"switches", "/safe /speaker"}};
  EXPECT_EQ(WhatDiffers({{"switches", "/SPEAKER /Safe"}}, run), "");
  EXPECT_EQ(WhatDiffers({{"switches", "/speaker"}}, run),
            "it was recorded with the switches '/speaker', and this run has the switches '/safe /speaker': the game "
            "would not play out as it did");
}

// The end of the run closes the recording with the line that checks it; a run cut off leaves it without.
TEST(Recorder, TheClosingLineComesAtTheEndAndNothingAfterIt) {
  const test::ScratchDir dir;
  const pc::Machine machine(MachineIn(dir));
  const std::vector<RecordedFact> facts = FactsOfTheRun("zuba", machine, {});
  Recorder recorder("zuba", dir.Path() / "game.keys", facts);
  recorder.Record(500'000, {"ENTER"});
  recorder.Record(900'250, {"JX=1", "JB0"});
  std::string error;
  EXPECT_EQ(ReadKeyScript(dir.Path() / "game.keys", error)->recording, Recording::cut);
  recorder.Close();
  recorder.Record(1'000'000, {"ESC"});
  recorder.Close();
  const std::string text = dir.Read("game.keys");
  EXPECT_TRUE(text.find("\n@500 ENTER\n@900.250 JX=1 JB0\n#!end 2 ") != std::string::npos) << text;
  const std::optional<KeyScript> script = ReadKeyScript(dir.Path() / "game.keys", error);
  ASSERT_TRUE(script.has_value()) << error;
  EXPECT_EQ(script->recording, Recording::whole) << script->damage;
  EXPECT_EQ(script->recordedWith, facts);
}

TEST(Recorder, TheFactsAreTheMachineAsItIsFitted) {
  const test::ScratchDir dir;
  pc::MachineOptions machineOptions = MachineIn(dir);
  machineOptions.profile = pc::Profile::tandy1000;
  machineOptions.adapter = pc::Profile::ega;
  machineOptions.commandTail = "/joy\n/cms";
  const pc::Machine machine(std::move(machineOptions));
  Options options;
  options.joystick = Joystick::none;
  const std::vector<RecordedFact> facts = FactsOfTheRun("zubatandy", machine, options);
  const std::vector<RecordedFact> expected{
      {"program", "zubatandy"}, {"version", ZUBA_VERSION}, {"machine", "tandy1000"}, {"adapter", "ega"},
      {"cards", "none"},        {"switches", "/joy /cms"}, {"heap", "26624"},        {"joystick", "none"}};
  EXPECT_EQ(facts, expected);
}

}  // namespace
}  // namespace host
