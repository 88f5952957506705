#include "host/session.h"

#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

class SessionTest : public ::testing::Test {
 protected:
  test::ScratchDir dir;
  pc::Machine machine{{.profile = pc::Profile::vga,
                       .clock = pc::ClockMode::fast,
                       .directory = dir.Path(),
                       .heapSize = 26624,
                       .commandTail = {},
                       .console = [](std::string_view text) { return text.size(); }}};

  // The emulated millisecond at which the next key arrives, and the key.
  std::pair<uint64_t, uint16_t> NextKey() {
    while (machine.keyboard().Empty()) machine.Idle();
    return {machine.clock().Now() / 1000, *machine.keyboard().Pop()};
  }
};

TEST_F(SessionTest, ScriptedKeysArriveAtTheirTimes) {
  Options options;
  options.keys = {{250, 'a'}, {250, 'b'}, {4000, 0x1C0D}};
  Session session(machine, options, "zuba");
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{250}, uint16_t{'a'}));
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{250}, uint16_t{'b'}));
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{4000}, uint16_t{0x1C0D}));
}

TEST_F(SessionTest, QuitPressesEscapeWheneverTheBufferIsEmptyOnTheFastClock) {
  machine.clock().SetMode(pc::ClockMode::real);
  Options options;
  options.quitAfterMs = 30;
  Session session(machine, options, "zuba");
  const auto first = NextKey();
  EXPECT_GE(first.first, 30u);
  EXPECT_EQ(first.second, 0x011B);
  EXPECT_TRUE(session.Quitting());
  EXPECT_EQ(machine.clock().Mode(), pc::ClockMode::fast);
  // A key that is not taken holds the next press back.
  const uint64_t start = machine.clock().Now() / 1000;
  machine.At(machine.clock().Now() + 50'000, [this] { machine.keyboard().Push('y'); });
  EXPECT_EQ(NextKey(), std::make_pair(start + 50, uint16_t{'y'}));
  EXPECT_EQ(NextKey(), std::make_pair(start + 100, uint16_t{0x011B}));
  EXPECT_TRUE(machine.keyboard().Empty());
}

TEST_F(SessionTest, HeadlessAsksTheProgramToEndASecondAfterTheLastScriptedKey) {
  Options options;
  options.keys = {{2500, 'k'}};
  HeadlessHost headless(machine, options, "zuba");
  machine.SetHost(&headless);
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{2500}, uint16_t{'k'}));
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{3500}, uint16_t{0x011B}));
  machine.SetHost(nullptr);
}

TEST_F(SessionTest, ScreenshotsAreTakenAtTheirTimesAndTheHeadlessEndWaitsForTheLast) {
  Options options;
  options.keys = {{1000, 'k'}};
  options.screenshots = {{4000, dir.Path() / "late.png"}, {200, dir.Path() / "early.png"}};
  HeadlessHost headless(machine, options, "zuba");
  machine.SetHost(&headless);
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{1000}, uint16_t{'k'}));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "early.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "late.png"));
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{5000}, uint16_t{0x011B}));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "late.png"));
  machine.SetHost(nullptr);
}

TEST_F(SessionTest, AScreenshotThatCannotBeSavedIsToldAndTheProgramGoesOn) {
  Options options;
  options.screenshots = {{100, dir.Path() / "gone" / "shot.png"}};
  options.keys = {{300, 'k'}};
  Session session(machine, options, "zuba");
  testing::internal::CaptureStderr();
  const auto key = NextKey();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(key, std::make_pair(uint64_t{300}, uint16_t{'k'}));
  EXPECT_TRUE(told.starts_with("zuba: the screenshot ")) << told;
  EXPECT_NE(told.find("shot.png"), std::string::npos) << told;
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

TEST_F(SessionTest, HeadlessWithQuitAfterWaitsForIt) {
  Options options;
  options.quitAfterMs = 90'000;
  HeadlessHost headless(machine, options, "zuba");
  machine.SetHost(&headless);
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{90'000}, uint16_t{0x011B}));
  machine.SetHost(nullptr);
}

}  // namespace
}  // namespace host
