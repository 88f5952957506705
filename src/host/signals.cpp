#include "host/signals.h"

namespace host {
namespace {

volatile std::sig_atomic_t quitRequested = 0;

void OnQuitSignal(int number) {
  quitRequested = 1;
  // The next one kills: whoever sends it twice means it.
  std::signal(number, SIG_DFL);
}

void Install(int number, void (*handler)(int), struct sigaction& old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, &old);
}

}  // namespace

QuitSignals::QuitSignals() {
  quitRequested = 0;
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

bool QuitSignals::Take() {
  if (quitRequested == 0) return false;
  quitRequested = 0;
  return true;
}

}  // namespace host
