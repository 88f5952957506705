#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "e2e/expected_output.h"
#include "support/program_run.h"

extern char** environ;

namespace test {
namespace {

using namespace std::string_literals;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr auto kPatience = std::chrono::seconds(30);

// The game run in a pseudo-terminal as a shell runs a job: in a session of its own with the terminal as its
// controlling terminal, in a foreground process group of its own under a parent that waits for it (so that
// Ctrl+Z can stop it). The test is the person at the terminal. The game starts with every signal at its default
// but those `ignored`, whatever the test's own process has.
class TerminalRun {
 public:
  TerminalRun(const std::vector<std::string>& arguments, int columns = 170, int rows = 55,
              const std::string& program = kZuba, const std::vector<int>& ignored = {}) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    const std::string name = ptsname(master_);
    terminal_ = open(name.c_str(), O_RDWR | O_NOCTTY);
    if (terminal_ < 0) return;
    const winsize size{uint16_t(rows), uint16_t(columns), 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
    tcgetattr(terminal_, &before_);

    // Everything the children use is made before the fork: after it only async-signal-safe calls.
    std::vector<std::string> argv{program, "--video=terminal"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (std::string& argument : argv) args.push_back(argument.data());
    args.push_back(nullptr);
    std::vector<std::string> env{"TERM=xterm-256color"};
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string_view text = *variable;
      if (!text.starts_with("TERM=") && !text.starts_with("COLORTERM=") && !text.starts_with("DISPLAY=") &&
          !text.starts_with("WAYLAND_DISPLAY=")) {
        env.emplace_back(text);
      }
    }
    std::vector<char*> envp;
    for (std::string& variable : env) envp.push_back(variable.data());
    envp.push_back(nullptr);
    int pidPipe[2];
    if (pipe(pidPipe) != 0) return;

    leader_ = fork();
    if (leader_ == 0) {
      setsid();
      const int tty = open(name.c_str(), O_RDWR);
      ioctl(tty, TIOCSCTTY, 0);
      const pid_t game = fork();
      if (game == 0) {
        // A signal that dumps core leaves no core file behind.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        for (int number = 1; number < NSIG; ++number) {
          struct sigaction action {};
          action.sa_handler = std::find(ignored.begin(), ignored.end(), number) != ignored.end() ? SIG_IGN : SIG_DFL;
          sigaction(number, &action, nullptr);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        setpgid(0, 0);
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(tty, getpid());
        signal(SIGTTOU, SIG_DFL);
        dup2(tty, 0);
        dup2(tty, 1);
        dup2(tty, 2);
        execve(args[0], args.data(), envp.data());
        _exit(127);
      }
      setpgid(game, game);
      [[maybe_unused]] const ssize_t sent = write(pidPipe[1], &game, sizeof game);
      int status = 0;
      while (waitpid(game, &status, 0) < 0) {
      }
      if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
      // Dies as the game died, so that the test sees it.
      signal(WTERMSIG(status), SIG_DFL);
      kill(getpid(), WTERMSIG(status));
      _exit(128 + WTERMSIG(status));
    }
    close(pidPipe[1]);
    if (read(pidPipe[0], &game_, sizeof game_) != sizeof game_) game_ = -1;
    close(pidPipe[0]);
  }

  ~TerminalRun() {
    if (game_ > 0) kill(game_, SIGKILL);
    if (leader_ > 0) {
      kill(leader_, SIGKILL);
      waitpid(leader_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
    if (master_ >= 0) close(master_);
  }

  bool Started() const { return game_ > 0; }

  // Reads what the game wrote until `text` is there; false if it never comes.
  bool WaitFor(std::string_view text) {
    const auto deadline = steady_clock::now() + kPatience;
    while (screen_.find(text) == std::string::npos) {
      if (steady_clock::now() > deadline) return false;
      Read(milliseconds(20));
    }
    return true;
  }

  void Type(std::string_view keys) const {
    [[maybe_unused]] const ssize_t n = write(master_, keys.data(), keys.size());
  }
  // Types `keys` until `text` comes: the game shows its prompt before it drops the keys pressed ahead of it,
  // so a key pressed at once may be dropped too. False if the text never comes.
  bool TypeUntil(std::string_view keys, std::string_view text) {
    const auto deadline = steady_clock::now() + kPatience;
    while (screen_.find(text) == std::string::npos) {
      if (steady_clock::now() > deadline) return false;
      Type(keys);
      const auto again = steady_clock::now() + milliseconds(500);
      while (screen_.find(text) == std::string::npos && steady_clock::now() < again) Read(milliseconds(20));
    }
    return true;
  }
  void Signal(int number) const { kill(game_, number); }

  // Waits until the game has stopped, reading its output meanwhile.
  bool WaitUntilStopped() {
    const auto deadline = steady_clock::now() + kPatience;
    while (steady_clock::now() < deadline) {
      std::ifstream stat("/proc/" + std::to_string(game_) + "/stat");
      std::string pid;
      std::string name;
      std::string state;
      stat >> pid >> name >> state;
      if (state == "T") return true;
      Read(milliseconds(10));
    }
    return false;
  }

  struct End {
    bool exited = false;
    int code = -1;
    int signal = 0;
  };
  // Waits for the end, reading the output to the last.
  End Wait() {
    End end;
    int status = 0;
    const auto deadline = steady_clock::now() + kPatience;
    while (waitpid(leader_, &status, WNOHANG) == 0) {
      if (steady_clock::now() > deadline) return end;
      Read(milliseconds(10));
    }
    leader_ = -1;
    game_ = -1;
    // What the game wrote just before its end may be more than one read takes.
    while (Read(milliseconds(50))) {
    }
    end.exited = WIFEXITED(status);
    end.code = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
  }

  termios Modes() const {
    termios modes{};
    tcgetattr(terminal_, &modes);
    return modes;
  }
  bool ModesAsBefore() const {
    const termios now = Modes();
    return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag && now.c_lflag == before_.c_lflag &&
           std::equal(std::begin(now.c_cc), std::end(now.c_cc), std::begin(before_.c_cc));
  }
  bool Raw() const { return (Modes().c_lflag & (ICANON | ECHO)) == 0; }

  const std::string& Screen() const { return screen_; }

  // The game is on the normal screen with the cursor shown: every switch to the alternate screen or hiding
  // of the cursor it wrote was undone after it.
  bool LeftTheScreenAsItWas() const {
    const size_t entered = screen_.rfind("\x1b[?1049h");
    const size_t left = screen_.rfind("\x1b[?1049l");
    const size_t hidden = screen_.rfind("\x1b[?25l");
    const size_t shown = screen_.rfind("\x1b[?25h");
    return (entered == std::string::npos || (left != std::string::npos && left > entered)) &&
           (hidden == std::string::npos || (shown != std::string::npos && shown > hidden));
  }

 private:
  // False when nothing came.
  bool Read(milliseconds wait) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, int(wait.count())) <= 0 || (ready.revents & POLLIN) == 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    screen_.append(buffer, size_t(n));
    return true;
  }

  int master_ = -1;
  int terminal_ = -1;
  termios before_{};
  pid_t leader_ = -1;
  pid_t game_ = -1;
  std::string screen_;
};

const std::string kPrompt = "Press any key to continue";

TEST(HostTerminal, AKeyFromTheTerminalGoesOnAndTheEndPutsTheTerminalBack) {
  const GameDir game;
  TerminalRun run({game.DirOption(), "/?"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor(kPrompt)) << run.Screen();
  EXPECT_TRUE(run.Raw()) << "the keys come raw while the game runs";
  ASSERT_TRUE(run.TypeUntil(" ", "Thank you for playing")) << run.Screen();
  const TerminalRun::End end = run.Wait();
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0);
  EXPECT_TRUE(run.ModesAsBefore());
  EXPECT_TRUE(run.LeftTheScreenAsItWas());
  // The prompt is wiped at once: the space was not echoed before it.
  EXPECT_EQ(run.Screen().substr(run.Screen().find(kPrompt) + kPrompt.size(), 1), "\b");
}

// The start-up lines, then the picture on the alternate screen, then the shut-down lines on the normal one.
void ExpectThePictureOnTheAlternateScreen(TerminalRun& run) {
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor("\x1b[?1049h")) << run.Screen();
  ASSERT_TRUE(run.WaitFor("\u2580")) << "the picture is drawn in half blocks";
  const std::string& screen = run.Screen();
  const size_t entered = screen.find("\x1b[?1049h");
  EXPECT_LT(screen.find("Loading Data"), entered) << "the start-up lines stay on the normal screen";
  EXPECT_NE(screen.find("\x1b[?25l", entered), std::string::npos) << "the cursor is hidden over the picture";
  run.Signal(SIGTERM);
  const TerminalRun::End end = run.Wait();
  EXPECT_EQ(end.code, 0);
  EXPECT_TRUE(run.LeftTheScreenAsItWas());
  EXPECT_GT(run.Screen().rfind("Thank you for playing"), run.Screen().rfind("\x1b[?1049l"))
      << "the shut-down lines come on the normal screen";
  EXPECT_TRUE(run.ModesAsBefore());
}

TEST(HostTerminal, ThePictureIsOnTheAlternateScreenAndTheConsoleLinesOnTheNormalOne) {
  for (const std::string& program : {kZuba, kZubaTandy}) {
    SCOPED_TRACE(program);
    const GameDir game;
    TerminalRun run({game.DirOption()}, 170, 55, program);
    ExpectThePictureOnTheAlternateScreen(run);
  }
}

TEST(HostTerminal, ATerminalTooSmallForThePictureSaysWhatItNeeds) {
  const GameDir game;
  TerminalRun run({game.DirOption()}, 80, 24);
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor("\x1b[?1049h")) << run.Screen();
  EXPECT_TRUE(run.WaitFor("160 x 50")) << run.Screen();
  EXPECT_TRUE(run.WaitFor("80 x 24")) << run.Screen();
  EXPECT_EQ(run.Screen().find("\u2580"), std::string::npos) << "no picture that would not fit";
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait().code, 0);
  EXPECT_TRUE(run.ModesAsBefore());
  EXPECT_TRUE(run.LeftTheScreenAsItWas());
}

TEST(HostTerminal, TerminateEndsTheGameTheOrderlyWayAndPutsTheTerminalBack) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    const GameDir game;
    TerminalRun run({game.DirOption(), "/?"});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitFor(kPrompt)) << run.Screen();
    run.Signal(signal);
    const TerminalRun::End end = run.Wait();
    EXPECT_EQ(end.code, 0);
    EXPECT_NE(run.Screen().find("Thank you for playing"), std::string::npos);
    EXPECT_TRUE(run.ModesAsBefore());
    EXPECT_TRUE(run.LeftTheScreenAsItWas());
  }
}

TEST(HostTerminal, ACrashPutsTheTerminalBackBeforeTheProcessDies) {
  struct Case {
    int signal;
    std::vector<std::string> switches;
    std::string_view waitFor;  // what shows that the program is where the crash is to come
  };
  for (const Case& c : std::vector<Case>{{SIGSEGV, {"/?"}, kPrompt},
                                         {SIGABRT, {"/?"}, kPrompt},
                                         {SIGSEGV, {}, "\u2580"},
                                         {SIGBUS, {}, "\u2580"}}) {
    SCOPED_TRACE(testing::Message() << "signal " << c.signal << " while waiting for " << c.waitFor);
    const GameDir game;
    std::vector<std::string> arguments{game.DirOption()};
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    TerminalRun run(arguments);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitFor(c.waitFor)) << run.Screen();
    run.Signal(c.signal);
    const TerminalRun::End end = run.Wait();
    // Killed by the signal, or, under a sanitizer, ended by its report of it.
    EXPECT_TRUE(end.signal == c.signal || (end.exited && end.code != 0)) << end.signal << " " << end.code;
    EXPECT_TRUE(run.ModesAsBefore());
    EXPECT_TRUE(run.LeftTheScreenAsItWas());
  }
}

TEST(HostTerminal, EveryOtherSignalThatEndsTheProcessPutsTheTerminalBackFirst) {
  for (const int signal : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                           SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMIN + 1, SIGRTMAX}) {
    SCOPED_TRACE(testing::Message() << "signal " << signal);
    const GameDir game;
    TerminalRun run({game.DirOption()});
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitFor("\u2580")) << run.Screen();
    run.Signal(signal);
    const TerminalRun::End end = run.Wait();
    EXPECT_EQ(end.signal, signal) << "it ends as the signal would end it";
    EXPECT_TRUE(run.ModesAsBefore());
    EXPECT_TRUE(run.LeftTheScreenAsItWas());
  }
}

// As a shell that is not interactive starts a program with &, which leaves it SIGQUIT (and SIGINT) ignored.
TEST(HostTerminal, AnEndingSignalThatCameIgnoredLeavesTheGameAndTheTerminalAsTheyWere) {
  const GameDir game;
  TerminalRun run({game.DirOption(), "/?"}, 170, 55, kZuba, {SIGQUIT, SIGINT});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor(kPrompt)) << run.Screen();
  run.Signal(SIGQUIT);
  // The signal is taken before the game can read a key: a terminal put back would hold the key in its line.
  ASSERT_TRUE(run.TypeUntil(" ", "Thank you for playing")) << "the keys come raw as before: " << run.Screen();
  const TerminalRun::End end = run.Wait();
  EXPECT_EQ(end.code, 0);
  EXPECT_TRUE(run.ModesAsBefore());
  EXPECT_TRUE(run.LeftTheScreenAsItWas());
}

TEST(HostTerminal, CtrlZGivesTheTerminalBackAndTheGameTakesItAgainWhenItGoesOn) {
  const GameDir game;
  TerminalRun run({game.DirOption(), "/?"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitFor(kPrompt)) << run.Screen();
  run.Signal(SIGTSTP);
  ASSERT_TRUE(run.WaitUntilStopped());
  EXPECT_TRUE(run.ModesAsBefore()) << "the shell gets the terminal as it was";

  run.Signal(SIGCONT);
  const auto deadline = steady_clock::now() + kPatience;
  while (!run.Raw() && steady_clock::now() < deadline) std::this_thread::sleep_for(milliseconds(10));
  EXPECT_TRUE(run.Raw()) << "raw keys again after going on";
  run.Type("x");
  ASSERT_TRUE(run.WaitFor("Thank you for playing")) << run.Screen();
  EXPECT_EQ(run.Wait().code, 0);
  EXPECT_TRUE(run.ModesAsBefore());
}

// A help text with bytes that a terminal would take for its own controls: a new window title, the cursor
// hidden, a lone line feed.
const std::string kHostileLine = "A\tB\x1b]0;owned\a\nC\bD\0\x7f\x80\xb3\xff\x1b[?25l"s;
const std::string kHostileHelp = "@help\r\n" + kHostileLine + "\r\n@end\r\n";

TEST(HostConsole, OnATerminalTheConsoleShowsItsBytesAsThePcDoesAndNoneOfThemControlsIt) {
  const GameDir game;
  game.Write("TEXTS.TDT", kHostileHelp);
  TerminalRun run({game.DirOption(), "/?"});
  ASSERT_TRUE(run.Started());
  const TerminalRun::End end = run.Wait();
  EXPECT_EQ(end.code, 0);
  // TAB to the next multiple of 8, ESC as its arrow, BEL as it is, LF a line down in its column (IND), BS as it
  // is, NUL a blank; the line end is the terminal's, which makes CR LF of every LF.
  const std::string shown = "\r\nA       B\u2190]0;owned\a\033DC\bD \u2302\u00c7\u2502\u00a0\u2190[?25l\r\r\n";
  EXPECT_NE(run.Screen().find(shown), std::string::npos) << testing::PrintToString(run.Screen());
  EXPECT_EQ(run.Screen().find("\x1b]"), std::string::npos);
  EXPECT_TRUE(run.LeftTheScreenAsItWas());
}

TEST(HostConsole, IntoAPipeTheConsoleBytesGoAsTheyAre) {
  const GameDir game;
  game.Write("TEXTS.TDT", kHostileHelp);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  std::vector<std::string> argv{kZuba, "--video=none", game.DirOption(), "/?"};
  std::vector<char*> args;
  for (std::string& argument : argv) args.push_back(argument.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t streams;
  posix_spawn_file_actions_init(&streams);
  posix_spawn_file_actions_addopen(&streams, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&streams, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&streams, out[0]);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &streams, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&streams);
  close(out[1]);
  std::string piped;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) piped.append(buffer, size_t(n));
  close(out[0]);
  ASSERT_EQ(spawned, 0);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(piped, kZubaStart + kHostileLine + "\r\n");
}

TEST(HostChoice, TheTerminalHostNeedsATerminal) {
  const GameDir game;
  // The runner's standard output is a file.
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--video=terminal"});
  EXPECT_EQ(run.exitCode, 69);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "zuba: standard output is not a terminal\n"
            "zuba: start the game in a terminal, or with --video=sdl on a desktop\n");
}

TEST(HostChoice, TheWindowHostNeedsADisplay) {
  // Started without any display, whatever the test runner has.
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--video=sdl", "--quit-after=100"},
                                       {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(run.exitCode, 69);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with("zuba: no window can be opened: ")) << run.err;
  EXPECT_TRUE(run.err.ends_with("\nzuba: start the game on a desktop, or with --video=terminal in a terminal\n"))
      << run.err;
  EXPECT_EQ(Count(run.err, "\n"), 2u) << run.err;
}

}  // namespace
}  // namespace test
