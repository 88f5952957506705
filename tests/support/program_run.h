#pragma once

#include <stdlib.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace test {

struct ProgramResult {
  int exitCode = -1;  // -1 when the program did not end by itself
  std::string out;
  std::string err;
};

// The environment variables a program is started without, besides DISPLAY and WAYLAND_DISPLAY, which it never has;
// it inherits all the others.
using Unset = std::vector<std::string>;

// A program started headless with `arguments` (and the fast clock, unless the arguments say otherwise).
// Standard output goes to `stdoutPath` when one is given, else it is kept.
class StartedProgram {
 public:
  StartedProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& stdoutPath = {}, const Unset& unset = {});
  ~StartedProgram();
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  // What the program has written so far.
  std::string Out() const { return capture_.Read("out"); }
  // Waits until the program has written `text`, or has ended; false if it never does.
  bool WaitForOutput(const std::string& text) const;
  void Signal(int number) const;
  // Waits for the end (killing the program if it has not ended after a minute).
  ProgramResult Wait();

 private:
  bool Ended() const;

  ScratchDir capture_;
  pid_t pid_ = -1;
  std::string startError_;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const Unset& unset = {});

// A scratch directory holding the game's data files, as a player's game directory would.
class GameDir : public ScratchDir {
 public:
  GameDir();
  std::string DirOption() const { return "--dir=" + Path().string(); }
};

// An environment variable for the programs that a test starts, put back as it was at the end of the test.
class EnvironmentVariable {
 public:
  EnvironmentVariable(const char* name, const char* value) : name_(name) {
    if (const char* was = getenv(name)) was_ = was;
    setenv(name, value, 1);
  }
  ~EnvironmentVariable() {
    if (was_) {
      setenv(name_, was_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentVariable(const EnvironmentVariable&) = delete;
  EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};

inline const std::string kZuba = ZUBA_PROGRAM;
inline const std::string kZubaTandy = ZUBATANDY_PROGRAM;

}  // namespace test
