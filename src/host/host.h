#pragma once

#include "pc/machine.h"

namespace host {

// A host as a run has it: the machine's host, which also hears of the program's end.
class Host : public pc::Host {
 public:
  // After the program has ended with `exitCode`, and its sound with it.
  virtual void AtEnd([[maybe_unused]] int exitCode) {}
};

}  // namespace host
