#pragma once

#include <array>
#include <csignal>
#include <utility>
#include <vector>

namespace host {

// While it exists, SIGINT, SIGTERM and SIGHUP ask for the orderly end instead of killing the program, so the
// high scores are saved and the machine is put back; a second such signal kills as usual (after the terminal
// is put back, when a TerminalSignals is there). SIGPIPE is ignored, so that a console that has gone away is a
// write error the program reports.
class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // True once a signal has come; the next call after that is false again.
  bool Take();

 private:
  struct sigaction oldInt_ {};
  struct sigaction oldTerm_ {};
  struct sigaction oldHup_ {};
  struct sigaction oldPipe_ {};
};

// While it exists, a terminal whose modes a host has changed is put back however the process leaves it:
// `restore` runs before the process dies of a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), of a
// second quit signal or of any other signal whose default is to end the process (SIGQUIT, SIGUSR1, SIGALRM,
// SIGXFSZ, the real-time signals...), and before it stops for SIGTSTP. It runs in a signal handler, so it may
// only do what is async-signal-safe. One of those others that was ignored, or had a handler of its own, when the
// TerminalSignals came is left as it was: a program started with & by a shell that is not interactive has
// SIGQUIT ignored, and goes on after it with the terminal as it has it. That the process goes on after a stop
// (SIGCONT), and that the terminal's window has a new size (SIGWINCH), is kept for the host to take.
class TerminalSignals {
 public:
  using Restore = void (*)();
  explicit TerminalSignals(Restore restore);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  bool TakeContinued();
  bool TakeResized();

  static constexpr std::array<int, 5> kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

 private:
  struct sigaction oldStop_ {};
  struct sigaction oldContinue_ {};
  struct sigaction oldResize_ {};
  std::vector<std::pair<int, struct sigaction>> oldEnding_;  // the ending signals taken over, as they were
};

}  // namespace host
