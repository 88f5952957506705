#include "host/signals.h"

namespace host {
namespace {

volatile std::sig_atomic_t quitRequested = 0;
volatile std::sig_atomic_t quitSignalsSeen = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;
TerminalSignals::Restore restoreTerminal = nullptr;
// What the crash signals did before: after the terminal is put back they do it again, so a sanitizer's
// report still comes, and otherwise the process dies as it would have.
std::array<struct sigaction, TerminalSignals::kCrashSignals.size()> crashActions{};

void Install(int number, void (*handler)(int), struct sigaction& old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, &old);
}

void RestoreTerminal() {
  if (restoreTerminal != nullptr) restoreTerminal();
}

// Ends the process as the signal would have, with the terminal put back (the signal comes when the handler
// returns).
void DieOf(int number) {
  RestoreTerminal();
  std::signal(number, SIG_DFL);
  std::raise(number);
}

void OnQuitSignal(int number) {
  quitRequested = 1;
  if (quitSignalsSeen == 0) {
    quitSignalsSeen = 1;
    return;
  }
  // The second one kills: whoever sends it twice means it.
  DieOf(number);
}

// The signals, besides the quit and crash signals, that end a process unless it does something about them.
std::vector<int> EndingSignals() {
  std::vector<int> numbers{SIGQUIT, SIGTRAP,   SIGSYS,  SIGXCPU, SIGXFSZ, SIGUSR1,  SIGUSR2,
                           SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
  return numbers;
}

bool Untouched(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_DFL;
}

void OnCrashSignal(int number) {
  RestoreTerminal();
  for (size_t at = 0; at < TerminalSignals::kCrashSignals.size(); ++at) {
    if (TerminalSignals::kCrashSignals[at] == number) sigaction(number, &crashActions[at], nullptr);
  }
  // Delivered when this handler returns (a fault also comes back by itself, on the same instruction).
  std::raise(number);
}

void OnStop(int number) {
  RestoreTerminal();
  struct sigaction replaced {};
  std::signal(number, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, number);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // Stops here, unless nobody could start the process again (an orphaned process group), and goes on after
  // SIGCONT.
  std::raise(number);
  Install(number, OnStop, replaced);
  continued = 1;
}

void OnContinue(int) { continued = 1; }
void OnResize(int) { resized = 1; }

bool TakeFlag(volatile std::sig_atomic_t& flag) {
  if (flag == 0) return false;
  flag = 0;
  return true;
}

}  // namespace

QuitSignals::QuitSignals() {
  quitRequested = 0;
  quitSignalsSeen = 0;
  Install(SIGINT, OnQuitSignal, oldInt_);
  Install(SIGTERM, OnQuitSignal, oldTerm_);
  Install(SIGHUP, OnQuitSignal, oldHup_);
  Install(SIGPIPE, SIG_IGN, oldPipe_);
}

QuitSignals::~QuitSignals() {
  sigaction(SIGINT, &oldInt_, nullptr);
  sigaction(SIGTERM, &oldTerm_, nullptr);
  sigaction(SIGHUP, &oldHup_, nullptr);
  sigaction(SIGPIPE, &oldPipe_, nullptr);
}

bool QuitSignals::Take() { return TakeFlag(quitRequested); }

TerminalSignals::TerminalSignals(Restore restore) {
  restoreTerminal = restore;
  continued = 0;
  resized = 0;
  for (size_t at = 0; at < kCrashSignals.size(); ++at) Install(kCrashSignals[at], OnCrashSignal, crashActions[at]);
  Install(SIGTSTP, OnStop, oldStop_);
  Install(SIGCONT, OnContinue, oldContinue_);
  Install(SIGWINCH, OnResize, oldResize_);
  for (const int number : EndingSignals()) {
    struct sigaction old {};
    // One that is ignored stays ignored (as under nohup), and one that has a handler is somebody's business.
    if (sigaction(number, nullptr, &old) != 0 || !Untouched(old)) continue;
    Install(number, DieOf, old);
    oldEnding_.emplace_back(number, old);
  }
}

TerminalSignals::~TerminalSignals() {
  for (size_t at = 0; at < kCrashSignals.size(); ++at) sigaction(kCrashSignals[at], &crashActions[at], nullptr);
  sigaction(SIGTSTP, &oldStop_, nullptr);
  sigaction(SIGCONT, &oldContinue_, nullptr);
  sigaction(SIGWINCH, &oldResize_, nullptr);
  for (const auto& [number, old] : oldEnding_) sigaction(number, &old, nullptr);
  restoreTerminal = nullptr;
}

bool TerminalSignals::TakeContinued() { return TakeFlag(continued); }
bool TerminalSignals::TakeResized() { return TakeFlag(resized); }

}  // namespace host
