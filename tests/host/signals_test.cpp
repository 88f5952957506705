#include "host/signals.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace host {
namespace {

// Each case runs in a child of its own (a death test): the signals are the process's.

volatile std::sig_atomic_t putBack = 0;
volatile std::sig_atomic_t handled = 0;

void PutBack() {
  putBack = 1;
  constexpr char kSaid[] = "put back\n";
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, kSaid, sizeof kSaid - 1);
}

void OwnHandler(int) { handled = 1; }

// Whether the process went on after `number` without the terminal put back.
bool WentOnUntouched(int number) {
  const TerminalSignals signals(PutBack);
  std::raise(number);
  return putBack == 0;
}

TEST(TerminalSignalsDeathTest, ASignalThatEndsTheProcessPutsTheTerminalBackFirst) {
  for (const int number : {SIGXFSZ, SIGUSR1, SIGRTMAX, SIGQUIT}) {
    SCOPED_TRACE(number);
    // As it comes to a program started by an interactive shell, whatever this test's own process had.
    EXPECT_EXIT(
        {
          std::signal(number, SIG_DFL);
          WentOnUntouched(number);
        },
        testing::KilledBySignal(number), "put back");
  }
}

TEST(TerminalSignalsDeathTest, AnIgnoredSignalStaysIgnoredAndAHandlerOfTheProgramStaysInCharge) {
  // SIGQUIT as a shell that is not interactive leaves it to a program it starts with &.
  for (const int number : {SIGUSR2, SIGQUIT}) {
    SCOPED_TRACE(number);
    EXPECT_EXIT(
        {
          std::signal(number, SIG_IGN);
          _exit(WentOnUntouched(number) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
  }
  EXPECT_EXIT(
      {
        std::signal(SIGALRM, OwnHandler);
        _exit(WentOnUntouched(SIGALRM) && handled == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace host
