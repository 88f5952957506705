#pragma once

#include <cstdint>
#include <string_view>

// The spine of both programs, from the module initialisations (done by the edition before it calls
// ProgramBody) to the closing text.

struct Banner {
  std::string_view title;    // the program's name and version
  std::string_view tagline;  // one line about it
};

inline constexpr uint32_t MIN_FREE_HEAP = 10000;
inline constexpr uint16_t FRAME_RATE = 120;

// What the program shows between start-up and shut-down; none for a run of the start-up and shut-down alone.
using GameScreens = void (*)();

// Everything after the module initialisations: help, start-up, the game, shut-down and the closing text.
void ProgramBody(const Banner& banner, GameScreens screens);
