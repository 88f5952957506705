#pragma once

#include "host/game_run.h"

namespace host {

// Reads the run's options, chooses what shows and plays it on this machine (a window, the terminal or nothing;
// SDL's audio device; a gamepad), runs the program on its virtual PC and answers the code the process ends with
// (64 for a command line that is not right).
int Run(int argc, char** argv, const Program& program);

}  // namespace host
