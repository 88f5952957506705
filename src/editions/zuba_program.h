#pragma once

#include <span>
#include <string_view>

#include "host/game_switches.h"

// The general edition as a program: its modules' start-ups in their order, then the program body. Its `main`
// runs it on the host's machine; the benchmarks and the fuzzing run it on machines of their own.
void ZubaProgram();

// What the general edition's switches ask of the machine's sound, read as its sound set-up reads them, for the
// host to hold up against the machine's cards before the program starts.
host::SoundAsked ZubaSoundSwitches(std::span<const std::string_view> words);
