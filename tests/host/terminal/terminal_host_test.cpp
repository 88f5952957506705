#include "host/terminal/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "host/key_codes.h"
#include "support/quiet_machine.h"
#include "support/scratch_dir.h"
#include "support/terminal_screen.h"

namespace host {
namespace {

// A display whose picture the test sets.
class PictureDisplay : public pc::Display {
 public:
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t, uint8_t) override {}
  void VideoBios(pc::Registers&) override {}
  bool ShowsPicture() const override { return shows; }
  void Render(pc::Raster& raster, pc::Lines) const override { raster = {160, 100, std::vector<uint32_t>(16000, 0)}; }
  void RenderGrid(pc::PictureGrid& out) const override {
    out = grid;
    ++grids;
  }
  uint64_t PictureChanges() override { return changes; }
  std::vector<pc::Lines> ChangedLines(uint64_t) const override { return {pc::kEveryLine}; }
  double RefreshRate() const override { return refreshRate; }

  void Set(int x, int y, uint8_t colour) {
    grid.colours[size_t(y * 160 + x)] = colour;
    ++changes;
  }

  bool shows = false;
  double refreshRate = 60.0;
  pc::PictureGrid grid;
  uint64_t changes = 0;
  mutable int grids = 0;  // pictures read
};

// A pseudo-terminal: the host gets its terminal side, the test reads and types on the other. What the host
// writes is read as it comes, as a terminal would, so that a large frame never waits for room.
class Pty {
 public:
  Pty(int columns, int rows) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    Resize(columns, rows);
    reader_ = std::jthread([this](std::stop_token stop) {
      char buffer[4096];
      while (!stop.stop_requested()) {
        pollfd ready{master_, POLLIN, 0};
        if (poll(&ready, 1, 10) <= 0 || (ready.revents & POLLIN) == 0) continue;
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        const std::lock_guard lock(mutex_);
        written_.append(buffer, size_t(n));
      }
    });
  }
  ~Pty() {
    reader_ = {};
    if (terminal_ >= 0) close(terminal_);
    if (master_ >= 0) close(master_);
  }
  bool Open() const { return terminal_ >= 0; }
  int Terminal() const { return terminal_; }

  void Resize(int columns, int rows) const {
    const winsize size{uint16_t(rows), uint16_t(columns), 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void Type(std::string_view keys) const { ASSERT_EQ(write(master_, keys.data(), keys.size()), ssize_t(keys.size())); }
  // Everything the host has written since the last call.
  std::string Written() {
    // The reader may still have the last of it on its way: it is all there once nothing more comes for a while.
    size_t before = std::string::npos;
    for (int wait = 0; wait < 100; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const std::lock_guard lock(mutex_);
      if (written_.size() == before) break;
      before = written_.size();
    }
    const std::lock_guard lock(mutex_);
    return std::exchange(written_, {});
  }
  termios Modes() const {
    termios modes{};
    tcgetattr(terminal_, &modes);
    return modes;
  }

 private:
  int master_ = -1;
  int terminal_ = -1;
  std::mutex mutex_;
  std::string written_;
  std::jthread reader_;
};

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

class TerminalHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!pty.Open()) GTEST_SKIP() << "no pseudo-terminal to be had";
    before = pty.Modes();
    display.grid.palette = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                            0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // A frame of colour 1 around the picture and a bar of colour 14 through its middle, the lower dot of
    // each cell on the bar's top row only.
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 160; ++x) {
        const bool edge = x == 0 || y == 0 || x == 159 || y == 99;
        display.grid.colours[size_t(y * 160 + x)] = edge ? 1 : (y >= 49 && y <= 52 && x >= 40 && x < 120) ? 14 : 0;
      }
    }
  }

  std::unique_ptr<TerminalHost> Start(bool askForSynchronizedOutput = false) {
    session.emplace(machine, options, "zuba");
    auto host = std::make_unique<TerminalHost>(
        *session, display,
        TerminalSetup{ColorMode::palette256, askForSynchronizedOutput, pty.Terminal(), pty.Terminal()});
    machine.SetHost(host.get());
    return host;
  }

  // Emulated time passes on the real clock, as it does while a person watches.
  void RunFor(uint64_t ms) {
    const uint64_t end = machine.clock().Now() + ms * 1000;
    while (machine.clock().Now() < end) machine.Idle();
  }

  void TearDown() override { machine.SetHost(nullptr); }

  Pty pty{170, 55};
  termios before{};
  PictureDisplay display;
  test::ScratchDir dir;
  pc::Machine machine{test::QuietVga(dir.Path(), pc::ClockMode::real)};
  Options options;
  std::optional<Session> session;
};

TEST_F(TerminalHostTest, ThePictureShowsOnTheAlternateScreenWhileTheDisplayShowsIt) {
  auto host = Start();
  EXPECT_FALSE(SameModes(pty.Modes(), before));
  EXPECT_EQ(pty.Modes().c_lflag & (ICANON | ECHO), 0u) << "keys come raw, without echo";
  EXPECT_NE(pty.Modes().c_lflag & ISIG, 0u) << "Ctrl+C is still a signal";
  test::TerminalScreen screen(170, 55);

  RunFor(100);
  screen.Feed(pty.Written());
  EXPECT_FALSE(screen.alternate) << "no picture yet: the console lines' screen stays";

  display.shows = true;
  RunFor(100);
  screen.Feed(pty.Written());
  EXPECT_TRUE(screen.alternate);
  EXPECT_TRUE(screen.cursorHidden);
  // The 160 by 50 cells in the middle of 170 by 55: rows 2 to 51, columns 5 to 164.
  using Cell = test::TerminalScreen::Cell;
  const std::string blue = "38;5;19";
  const std::string black = "48;5;16";
  EXPECT_EQ(screen.At(2, 6), (Cell{"\u2580", blue, black}));
  EXPECT_EQ(screen.At(2, 5).glyph, " ") << "both dots of the corner are blue";
  EXPECT_EQ(screen.At(2, 5).background, "48;5;19");
  EXPECT_EQ(screen.At(51, 163), (Cell{"\u2580", "38;5;16", "48;5;19"}));
  EXPECT_EQ(screen.At(51, 164).background, "48;5;19");
  // The yellow bar: its top row in the lower halves, then whole cells, then its bottom row in the upper halves.
  EXPECT_EQ(screen.At(26, 50), (Cell{"\u2580", "38;5;16", "48;5;227"}));
  EXPECT_EQ(screen.At(27, 50).glyph, " ");
  EXPECT_EQ(screen.At(27, 50).background, "48;5;227");
  EXPECT_EQ(screen.At(28, 50), (Cell{"\u2580", "38;5;227", black}));
  EXPECT_EQ(screen.At(1, 5), Cell{}) << "nothing outside the picture";
  EXPECT_EQ(screen.At(2, 4), Cell{});
  EXPECT_EQ(screen.At(2, 165), Cell{});
  EXPECT_FALSE(screen.scrolled);

  // A change of one dot rewrites one cell.
  display.Set(80, 60, 12);
  RunFor(100);
  const std::string change = pty.Written();
  EXPECT_LT(change.size(), 40u) << testing::PrintToString(change);
  screen.Feed(change);
  EXPECT_EQ(screen.At(2 + 30, 5 + 80), (Cell{"\u2580", "38;5;203", black}));

  display.shows = false;
  RunFor(100);
  screen.Feed(pty.Written());
  EXPECT_FALSE(screen.alternate);
  EXPECT_FALSE(screen.cursorHidden);

  host.reset();
  EXPECT_TRUE(SameModes(pty.Modes(), before)) << "the terminal's modes are put back";
}

TEST_F(TerminalHostTest, APictureIsReadAgainOnlyWhenTheDisplayTellsOfAChange) {
  auto host = Start();
  display.shows = true;
  RunFor(100);
  pty.Written();
  const int read = display.grids;
  EXPECT_GE(read, 1);
  RunFor(200);
  EXPECT_EQ(display.grids, read);
  EXPECT_EQ(pty.Written(), "");
  display.Set(20, 20, 9);
  RunFor(100);
  EXPECT_EQ(display.grids, read + 1);
  EXPECT_NE(pty.Written(), "");
}

TEST_F(TerminalHostTest, KeysTypedInTheTerminalGoIntoTheKeyboardBuffer) {
  auto host = Start();
  pty.Type("\x1b[Aq\x1bOP\r");
  RunFor(20);
  pty.Type("\x1b");
  RunFor(100);
  std::vector<uint16_t> keys;
  while (const auto key = machine.keyboard().Pop()) keys.push_back(*key);
  EXPECT_EQ(keys, (std::vector<uint16_t>{keys::kUp, 'q', keys::Function(1), keys::kEnter, keys::kEscape}));
}

// The host holds the machine in a pause until a key comes, and takes the keys and the window's size in it: the
// test acts on the terminal from a thread of its own, each step once the screen shows what it waits for.
class Player {
 public:
  // What the screen is to show, fed with what the host writes, and what the test does then.
  struct Step {
    test::TerminalScreen& screen;
    std::function<bool(const test::TerminalScreen&)> seen;
    std::function<void()> then;
  };
  Player(Pty& pty, std::vector<Step> steps)
      : thread_([&pty, steps = std::move(steps)] {
          for (size_t at = 0; at < steps.size(); ++at) {
            const Step& step = steps[at];
            // Long past what any host takes to draw; a step never seen fails the test, and its action is taken
            // all the same, so that the pause ends.
            for (int look = 0; look < 250 && !step.seen(step.screen); ++look) step.screen.Feed(pty.Written());
            EXPECT_TRUE(step.seen(step.screen)) << "step " << at << " never came";
            step.then();
          }
        }) {}
  void Join() { thread_.join(); }

 private:
  std::thread thread_;
};

bool Says(const test::TerminalScreen& screen, std::string_view text) {
  for (int row = 0; row < screen.Rows(); ++row) {
    if (screen.Text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// " PAUSED " over the middle of the picture: row 24 of its 50, columns 76 to 83 of its 160.
bool PausedInTheMiddle(const test::TerminalScreen& screen, int top, int left) {
  std::string note;
  for (int column = left + 76; column < left + 84; ++column) note += screen.At(top + 24, column).glyph;
  return note == " PAUSED " && screen.At(top + 24, left + 76).background == "48;5;248";
}

TEST_F(TerminalHostTest, TabPausesTheGameWithANoteOverTheMiddleOfThePictureUntilAKeyThatIsNotTheGames) {
  auto host = Start();
  display.shows = true;
  RunFor(100);
  test::TerminalScreen screen(170, 55);
  screen.Feed(pty.Written());
  const test::TerminalScreen::Cell under = screen.At(26, 81);
  pty.Type("a\t");
  Player player(pty, {{screen, [](const test::TerminalScreen& s) { return PausedInTheMiddle(s, 2, 5); },
                       [&] { pty.Type("x"); }}});
  RunFor(100);
  player.Join();
  pty.Type("b");
  RunFor(100);
  screen.Feed(pty.Written());
  EXPECT_FALSE(PausedInTheMiddle(screen, 2, 5)) << "the picture is back where the note was";
  EXPECT_EQ(screen.At(26, 81), under);
  std::vector<uint16_t> keys;
  while (const auto key = machine.keyboard().Pop()) keys.push_back(*key);
  EXPECT_EQ(keys, (std::vector<uint16_t>{'a', 'b'})) << "neither TAB nor the key that ends the pause is the game's";
}

TEST_F(TerminalHostTest, ATerminalTooSmallPausesTheGameAndSaysSoUntilItIsLargeEnough) {
  pty.Resize(100, 30);
  auto host = Start();
  display.shows = true;
  // A key typed while the terminal is too small does not end the pause: the picture cannot be seen.
  pty.Type("k");
  test::TerminalScreen small(100, 30);
  test::TerminalScreen large(160, 50);
  Player player(pty, {{small, [](const test::TerminalScreen& s) { return Says(s, "paused meanwhile"); },
                       [&] {
                         EXPECT_NE(small.Text(0).find("160 x 50"), std::string::npos) << small.Text(0);
                         EXPECT_NE(small.Text(0).find("100 x 30"), std::string::npos) << small.Text(0);
                         EXPECT_NE(small.Text(1).find("larger"), std::string::npos) << small.Text(1);
                         EXPECT_TRUE(small.alternate);
                         EXPECT_FALSE(small.scrolled);
                         pty.Resize(160, 50);
                         // The terminal is not this process's own, so the kernel tells nobody here.
                         std::raise(SIGWINCH);
                       }},
                      {large, [](const test::TerminalScreen& s) { return PausedInTheMiddle(s, 0, 0); },
                       [&] { pty.Type("x"); }}});
  RunFor(100);
  player.Join();
  large.Feed(pty.Written());
  EXPECT_EQ(large.At(0, 1), (test::TerminalScreen::Cell{"\u2580", "38;5;19", "48;5;16"}));
  EXPECT_EQ(large.At(49, 158), (test::TerminalScreen::Cell{"\u2580", "38;5;16", "48;5;19"}));
  EXPECT_FALSE(Says(large, "160 x 50"));
  EXPECT_FALSE(large.scrolled);
  EXPECT_TRUE(machine.keyboard().Empty()) << "no key typed in the pause is the game's";
}

TEST_F(TerminalHostTest, FramesAreSynchronizedUpdatesOnceTheTerminalSaysItHasThem) {
  auto host = Start(true);
  EXPECT_EQ(pty.Written(), "\x1b[?2026$p") << "the question goes out first";
  display.shows = true;
  RunFor(100);
  EXPECT_EQ(pty.Written().find("\x1b[?2026h"), std::string::npos) << "no answer, no brackets";

  pty.Type("\x1b[?2026;2$y");
  display.Set(10, 10, 4);
  RunFor(100);
  const std::string frame = pty.Written();
  EXPECT_TRUE(frame.starts_with("\x1b[?2026h")) << testing::PrintToString(frame);
  EXPECT_TRUE(frame.ends_with("\x1b[?2026l")) << testing::PrintToString(frame);
  EXPECT_TRUE(machine.keyboard().Empty()) << "the answer is not a key";
}

TEST_F(TerminalHostTest, AStopPutsTheTerminalBackAndGoingOnRedrawsEverything) {
  auto host = Start();
  display.shows = true;
  RunFor(100);
  pty.Written();
  // What SIGTSTP does before the stop, and what SIGCONT leaves for the host (a process that stops itself here
  // would stop the test).
  std::raise(SIGCONT);
  RunFor(100);
  test::TerminalScreen screen(170, 55);
  screen.Feed(pty.Written());
  EXPECT_TRUE(screen.alternate);
  EXPECT_EQ(screen.clears, 2) << "the alternate screen is entered again and cleared";
  EXPECT_EQ(screen.At(2, 6), (test::TerminalScreen::Cell{"\u2580", "38;5;19", "48;5;16"}));
  EXPECT_EQ(pty.Modes().c_lflag & (ICANON | ECHO), 0u);
}

// The game's timer ticks 240 times a second and the adapter shows 70 frames a second, more than the screen's 60:
// the host is asked to sleep out every tick, mostly while a frame waits for the screen. It sleeps on a host clock
// of the test's, which only its sleeps move on.
TEST(TerminalHostSleepTest, AFrameWaitingForTheScreenIsSleptForAndDrawnInTheSleep) {
  Pty pty{170, 55};
  if (!pty.Open()) GTEST_SKIP() << "no pseudo-terminal to be had";
  auto hostTime = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  test::ScratchDir dir;
  pc::MachineOptions machineOptions = test::QuietVga(dir.Path(), pc::ClockMode::real);
  machineOptions.hostClock = [&hostTime] { return hostTime; };
  pc::Machine machine{std::move(machineOptions)};
  PictureDisplay display;
  display.shows = true;
  display.refreshRate = 70.0;
  Options options;
  Session session(machine, options, "zuba");
  std::vector<std::chrono::microseconds> sleeps;
  int zeroInARow = 0;
  TerminalHost host(session, display,
                    TerminalSetup{.colors = ColorMode::palette256,
                                  .askForSynchronizedOutput = false,
                                  .input = pty.Terminal(),
                                  .output = pty.Terminal(),
                                  .sleep = [&](std::chrono::microseconds duration) {
                                    sleeps.push_back(duration);
                                    hostTime += duration;
                                    // A host that spins would never get there: the wait is ended for it.
                                    zeroInARow = duration.count() == 0 ? zeroInARow + 1 : 0;
                                    if (zeroInARow == 1000) machine.clock().SetMode(pc::ClockMode::fast);
                                  }});
  machine.SetHost(&host);
  machine.bus().Out(0x43, 0x36);
  machine.bus().Out(0x40, 0x6B);  // 4971: 240 Hz
  machine.bus().Out(0x40, 0x13);
  machine.Idle();
  const int before = display.grids;
  const uint64_t end = machine.clock().Now() + 1'000'000;
  for (int tick = 0; machine.clock().Now() < end; ++tick) {
    display.Set(tick % 160, 50, uint8_t(tick % 16));
    machine.Idle();
  }
  machine.SetHost(nullptr);
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), std::chrono::microseconds(0)), 0);
  // A sleep for every tick, and one more for each frame drawn in a sleep.
  EXPECT_LE(sleeps.size(), 240u + 60u + 2u);
  EXPECT_NEAR(display.grids - before, 60, 1) << "as many frames as the screen takes";
}

}  // namespace
}  // namespace host
