#pragma once

#include <string_view>

#include "host/game_run.h"

namespace host {

// The edition that a core is built for, and the choices its core options offer.
struct CoreEdition {
  Program program;
  std::string_view title;     // as the front end lists the core
  std::string_view machines;  // the machines it runs on, "|" between them, its own first
  bool chooseSound;           // whether its switches choose the sound device (and /safe the display set-up)
};

// Defined once in each core, by the edition it is built with.
const CoreEdition& LibretroEdition();

}  // namespace host
