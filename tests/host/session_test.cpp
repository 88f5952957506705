/*
 * Runs a Session on an emulated machine and checks what reaches the game: scripted keys and stick
 * moves, volume keys, screenshots and the request to quit. The machine's clock drives it. A test
 * fills Options, makes the Session, then lets time pass with NextKey or At and looks at the
 * keyboard buffer or the game port. HeadlessHost, set as the machine's host, adds the end of a run
 * that nobody watches. Key and stick times are in microseconds, screenshot times in milliseconds.
 */
#include "host/session.h"

#include <gtest/gtest.h>

#include "host/headless/headless_host.h"
#include "host/key_codes.h"
#include "host/png/png_writer.h"
#include "pc/machine.h"
#include "support/quiet_machine.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

// Microseconds in a millisecond, the unit of the clock and of the key and stick scripts.
constexpr uint64_t kMs = 1000;

class SessionTest : public ::testing::Test {
 protected:
  // Declared before the machine, whose initialiser uses its path; members are built in this order
  // and destroyed in the reverse.
  test::ScratchDir dir;
  pc::Machine machine{test::QuietVga(dir.Path(), pc::ClockMode::fast)};

  // The emulated millisecond at which the next key arrives, and the key.
  std::pair<uint64_t, uint16_t> NextKey() {
    while (machine.keyboard().Empty()) machine.Idle();
    // The division drops the part below a millisecond. The loop before it has no limit, so a test
    // must ask for no more keys than will come.
    return {machine.clock().Now() / 1000, *machine.keyboard().Pop()};
  }
};

// The two keys due at 250 ms must come out in the order of the script.
TEST_F(SessionTest, ScriptedKeysArriveAtTheirTimes) {
  Options options;
  options.keys = {{250 * kMs, 'a'}, {250 * kMs, 'b'}, {4000 * kMs, 0x1C0D}};
  Session session(machine, options, "zuba");
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{250}, uint16_t{'a'}));
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{250}, uint16_t{'b'}));
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{4000}, uint16_t{0x1C0D}));
}

TEST_F(SessionTest, TheVolumeKeysTurnTheVolumeAndNeverReachTheGameAlsoDuringAReplay) {
  for (const bool replaying : {false, true}) {
    Options options;
    // A recording's header, even with one entry, is what makes the session a replay.
    if (replaying) options.recordedWith = {{"program", "zuba"}};
    Volume volume;
    Session session(machine, options, "zuba", nullptr, {}, &volume);
    // The four volume keys are spread among the letters, so that the check of what the game is
    // given also covers their order.
    for (const char typed : {'-', 'a', '*', '-', 'b', '='}) session.Type(keys::Typing(typed).value());
    EXPECT_EQ(volume.Level(), 90) << replaying;
    EXPECT_FALSE(volume.Muted()) << replaying;
    // Counted from now, because the second pass goes on with the same machine and its clock. The
    // empty event gives the clock something to reach at that time.
    const uint64_t until = machine.clock().Now() + 10 * kMs;
    machine.At(until, [] {});
    while (machine.clock().Now() < until) machine.Idle();
    std::vector<uint16_t> given;
    while (const auto key = machine.keyboard().Pop()) given.push_back(*key);
    // In a replay the typed letters are dropped as well, since the keys come from the recording;
    // the volume keys still work, as the level of 90 shows in both passes.
    EXPECT_EQ(given, (replaying ? std::vector<uint16_t>{} : std::vector<uint16_t>{'a', 'b'}));
  }
}

// The joystick as the game port has it at emulated millisecond `ms`.
class SessionStickTest : public SessionTest {
 protected:
  // Waits and then polls, so that what is due by then has been done before the port is read. The
  // clock does not go back, so a test asks for rising times.
  pc::Sticks At(uint64_t ms) {
    machine.clock().WaitUntil(ms * 1000, [](auto) {});
    machine.Poll();
    return machine.gamePort().Get();
  }
};

using Kind = ScriptedStick::Kind;

TEST_F(SessionStickTest, AScriptWithStickWordsHasItsJoystickAtRestFromTheStartAndMovesItAtTheirTimes) {
  Options options;
  // The two moves at 100 ms concern different axes, and both must show in the one look at that
  // time.
  options.sticks = {{100 * kMs, Kind::axis, 0, 1.0},   {100 * kMs, Kind::axis, 3, -0.5}, {200 * kMs, Kind::press, 2},
                    {300 * kMs, Kind::release, 2},     {400 * kMs, Kind::unplug},        {500 * kMs, Kind::press, 1}};
  Session session(machine, options, "zuba");
  EXPECT_EQ(machine.gamePort().Get(), pc::Sticks::AtRest());
  pc::Sticks expected{.axes = {1.0, 0.0, 0.0, -0.5}, .buttons = {}};
  EXPECT_EQ(At(100), expected);
  expected.buttons[2] = true;
  EXPECT_EQ(At(200), expected);
  expected.buttons[2] = false;
  EXPECT_EQ(At(300), expected);
  EXPECT_EQ(At(400), pc::Sticks{}) << "pulled out: no stick, no button";
  // The axes start from rest again: the 1.0 and -0.5 from before the unplugging are forgotten.
  expected = pc::Sticks::AtRest();
  expected.buttons[1] = true;
  EXPECT_EQ(At(500), expected) << "back at rest, with the word's button down";
  EXPECT_EQ(session.LastScriptedUs(), 500 * kMs);
}

TEST_F(SessionStickTest, WithoutStickWordsOrWithTheJoystickNoneThereIsNoJoystick) {
  {
    // The inner block ends this session before the next one uses the same machine. The clock then
    // stands at 200 ms, which is why the second script starts at 300.
    Options options;
    options.keys = {{100 * kMs, 'a'}};
    const Session session(machine, options, "zuba");
    EXPECT_EQ(At(200), pc::Sticks{});
  }
  Options options;
  options.joystick = Joystick::none;
  options.sticks = {{300 * kMs, Kind::axis, 0, 1.0}, {800 * kMs, Kind::press, 0}};
  const Session session(machine, options, "zuba");
  EXPECT_EQ(At(900), pc::Sticks{});
  EXPECT_EQ(session.LastScriptedUs(), 800 * kMs) << "the script still lasts as long";
}

TEST_F(SessionStickTest, QuittingLetsGoOfTheButtonsForGood) {
  Options options;
  options.sticks = {{100 * kMs, Kind::press, 0}, {100 * kMs, Kind::axis, 1, 1.0}, {300 * kMs, Kind::press, 3}};
  Session session(machine, options, "zuba");
  EXPECT_TRUE(At(100).buttons[0]);
  session.Quit();
  EXPECT_TRUE(session.Quitting());
  // The released button is looked for after a poll, without letting the clock move on.
  machine.Poll();
  pc::Sticks expected = pc::Sticks::AtRest();
  expected.axes[1] = 1.0;
  EXPECT_EQ(machine.gamePort().Get(), expected) << "the stick stays where it is";
  // The press of button 3 was due at 300 ms, so by 400 it would show if the script still ran.
  EXPECT_EQ(At(400), expected) << "and the script presses nothing more";
}

TEST_F(SessionTest, QuitPressesEscapeWheneverTheBufferIsEmptyOnTheFastClock) {
  // The fixture's clock is fast already; it is set to real here so that the change made by
  // quitting can be seen.
  machine.clock().SetMode(pc::ClockMode::real);
  Options options;
  options.quitAtUs = 30 * kMs;
  Session session(machine, options, "zuba");
  const auto first = NextKey();
  // At least 30 and not exactly, because a real clock may be past the time when the key is taken.
  EXPECT_GE(first.first, 30u);
  EXPECT_EQ(first.second, 0x011B);
  EXPECT_TRUE(session.Quitting());
  EXPECT_EQ(machine.clock().Mode(), pc::ClockMode::fast);
  // A key that is not taken holds the next press back.
  const uint64_t start = machine.clock().Now() / 1000;
  machine.At(machine.clock().Now() + 50'000, [this] { machine.keyboard().Push('y'); });
  EXPECT_EQ(NextKey(), std::make_pair(start + 50, uint16_t{'y'}));
  // With 'y' put in the buffer 50 ms after the start, the next Escape comes at 100 ms. The buffer
  // is empty afterwards, so presses do not pile up.
  EXPECT_EQ(NextKey(), std::make_pair(start + 100, uint16_t{0x011B}));
  EXPECT_TRUE(machine.keyboard().Empty());
}

TEST_F(SessionTest, HeadlessAsksTheProgramToEndASecondAfterTheLastScriptedKey) {
  Options options;
  options.keys = {{2500 * kMs, 'k'}};
  Session session(machine, options, "zuba");
  HeadlessHost headless(session);
  machine.SetHost(&headless);
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{2500}, uint16_t{'k'}));
  // 2500 ms for the last key and 1000 ms more make 3500.
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{3500}, uint16_t{0x011B}));
  // The host is a local that dies before the fixture's machine, so the machine must let go of it
  // first.
  machine.SetHost(nullptr);
}

TEST_F(SessionTest, ScreenshotsAreTakenAtTheirTimesAndTheHeadlessEndWaitsForTheLast) {
  Options options;
  options.keys = {{1000 * kMs, 'k'}};
  // Listed with the later one first, to show that the times decide and not the order in the list.
  options.screenshots = {{4000, dir.Path() / "late.png"}, {200, dir.Path() / "early.png"}};
  Session session(machine, options, "zuba", nullptr, WritePng);
  HeadlessHost headless(session);
  machine.SetHost(&headless);
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{1000}, uint16_t{'k'}));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "early.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "late.png"));
  // The end counts from the last screenshot, 4000 + 1000 = 5000 ms, and not from the last key,
  // which would give 2000.
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{5000}, uint16_t{0x011B}));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "late.png"));
  machine.SetHost(nullptr);
}

TEST_F(SessionTest, AScreenshotThatCannotBeSavedIsToldAndTheProgramGoesOnToEndWithTheWriteFailure) {
  const HostFiles files;
  // No folder for it, and no room for it under a name that could break the line.
  std::filesystem::create_symlink("/dev/full", dir.Path() / "full\n.png");
  Options options;
  options.screenshots = {{100, dir.Path() / "gone" / "shot.png"}, {200, dir.Path() / "full\n.png"}};
  // Due after both screenshots, so its arrival shows that the run went on past the failures.
  options.keys = {{300 * kMs, 'k'}};
  Session session(machine, options, "zuba", nullptr, WritePng);
  // Has to start before NextKey lets the clock run, as the messages are written while it does.
  testing::internal::CaptureStderr();
  const auto key = NextKey();
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(key, std::make_pair(uint64_t{300}, uint16_t{'k'}));
  const std::string folder = dir.Path().string();
  EXPECT_EQ(told, "zuba: the screenshot " + folder + "/gone/shot.png was not saved: No such file or directory\n" +
                      "zuba: the screenshot " + folder + "/full\\n.png was not saved: No space left on device\n");
  // The program's own code 0 gives way to the write failure, so a script that started the run can
  // notice the lost files.
  EXPECT_EQ(files.ExitCode(0), HostFiles::kWriteFailed);
}

TEST_F(SessionTest, ARunWithEveryFileSavedEndsWithTheProgramsCode) {
  const HostFiles files;
  Options options;
  options.screenshots = {{100, dir.Path() / "shot.png"}};
  options.keys = {{300 * kMs, 'k'}};
  Session session(machine, options, "zuba", nullptr, WritePng);
  EXPECT_EQ(NextKey().second, uint16_t{'k'});
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "shot.png"));
  for (const int code : {0, 3, 255}) EXPECT_EQ(files.ExitCode(code), code);
}

TEST_F(SessionTest, HeadlessWithQuitAfterWaitsForIt) {
  Options options;
  // There is no scripted key, so a second after the start would be the end if quitAtUs did not
  // hold it back.
  options.quitAtUs = 90'000 * kMs;
  Session session(machine, options, "zuba");
  HeadlessHost headless(session);
  machine.SetHost(&headless);
  EXPECT_EQ(NextKey(), std::make_pair(uint64_t{90'000}, uint16_t{0x011B}));
  machine.SetHost(nullptr);
}

}  // namespace
}  // namespace host
