#pragma once

#include <string>
#include <string_view>

// How a run that fails tells the user why: each line on standard error as it comes, and, for a user who sees no
// standard error (one who started the game from a desktop launcher), all of them once more in a message box of
// the window system as the run ends.
namespace host {

// A message box of the window system, which waits until the user has read it.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void Show(std::string_view title, std::string_view text) = 0;
};

class FailureReport {
 public:
  // `box` is the window system's, or none where there is no window to be had; it is asked only when standard
  // error is no terminal (`errorIsTerminal` false) and something was told.
  FailureReport(std::string_view program, MessageBox* box, bool errorIsTerminal);
  // Shows the box, with the lines broken to a width it fits on a screen.
  ~FailureReport();
  FailureReport(const FailureReport&) = delete;
  FailureReport& operator=(const FailureReport&) = delete;

  // Tells `message` in a line on standard error that starts with the name of the program, and keeps the line.
  void Tell(std::string_view message);
  // Keeps a line told elsewhere: one the host wrote on standard error itself, or the program's own report of its
  // run-time error on its console.
  void Keep(std::string_view line);

 private:
  std::string program_;
  MessageBox* box_;
  bool errorIsTerminal_;
  std::string told_;
};

}  // namespace host
