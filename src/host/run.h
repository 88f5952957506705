#pragma once

#include <string_view>

#include "pc/profile.h"

namespace host {

// One of the two programs, as the host starts it.
struct Program {
  std::string_view name;
  pc::Profile defaultMachine;
  void (*body)();  // the program from its first module initialisation to its end
};

// Reads the host options, builds the virtual PC and the host, runs the program and answers its exit code
// (64 for a command line that is not right).
int Run(int argc, char** argv, const Program& program);

}  // namespace host
