#pragma once

#include <cstdint>

// The play state that the whole program shares. Every field starts at zero when the program is loaded.
struct GameState {
  uint16_t lives;          // lives left, the one in play included
  uint16_t level;          // 1 for the first level
  int32_t score;           // points of the game; kept after it as the last score
  uint16_t ticksPerFrame;  // ticks of TickCount in one frame
  uint16_t energizerPhase; // 0 to 5, the energizers' blink counter
  bool soundOn;            // sound effects on; the "O" key toggles it
  bool joystickPresent;    // the "/joy" switch was given
  bool joystickOn;         // the player steers with the calibrated joystick
  int32_t highScore;       // the best score shown on screen
};

extern GameState gameState;
