#pragma once

#include <csignal>

namespace host {

// While it exists, SIGINT, SIGTERM and SIGHUP ask for the orderly end instead of killing the program, so the
// high scores are saved and the machine is put back; a second such signal kills as usual. SIGPIPE is ignored,
// so that a console that has gone away is a write error the program reports.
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

}  // namespace host
