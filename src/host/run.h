#pragma once

#include "host/game_run.h"

namespace host {

// The start of a program on the platform it was built for, which each platform's hosts define: on this machine
// the native run (host/native) chooses a window, the terminal or nothing, SDL's audio device and a gamepad; in a
// web page the page's host (host/web) shows it on the page. Reads the run's options, runs the program on its
// virtual PC and answers the code the process ends with (64 for a command line that is not right).
int Run(int argc, char** argv, const Program& program);

}  // namespace host
