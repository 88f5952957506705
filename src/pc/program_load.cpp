#include "pc/program_load.h"

#include <vector>

namespace pc {
namespace {

// Filled while the program's modules are initialised, so it must exist before the first of them asks.
std::vector<std::function<void()>>& Restores() {
  static std::vector<std::function<void()>> restores;
  return restores;
}

bool loadNotRun = false;

}  // namespace

void AtProgramLoad(std::function<void()> restore) { Restores().push_back(std::move(restore)); }

void LoadProgram() {
  for (const std::function<void()>& restore : Restores()) restore();
  loadNotRun = true;
}

void LoadForRun() {
  if (!loadNotRun) LoadProgram();
  loadNotRun = false;
}

}  // namespace pc
