#pragma once

#include <functional>
#include <tuple>

// Loading a program gives its variables the values of its image again, as DOS does every time it loads one: a
// module names its variables once, beside their definitions, and every load puts each back to the value it had
// when the program first started.
namespace pc {

void AtProgramLoad(std::function<void()> restore);
// A load that has not run yet is what the next run starts from, so whoever loads the program may set some of its
// variables up before running it, as a debugger does with a program that DOS loaded without starting it.
void LoadProgram();
// For the start of a run: loads the program again unless the last load has not run yet, and counts that load as
// run. So no run starts from what an earlier run left behind.
void LoadForRun();

// Names a module's variables for the load. Define it after them, in the file that defines them, so that it
// sees their start values.
template <typename... T>
class ProgramVariables {
 public:
  explicit ProgramVariables(T&... variables) {
    AtProgramLoad([&variables..., start = std::tuple<T...>(variables...)] { std::tie(variables...) = start; });
  }
};

}  // namespace pc
