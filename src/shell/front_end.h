#pragma once

#include <cstdint>
#include <string>

// The title screen and the loop that lives on it between start-up and shut-down.

// The game on the display: into the picture mode, the title screen until ESC, back to the text mode.
void PlayOnScreen();
// Runs until ESC is pressed on the title screen.
void RunFrontEnd();
void DrawTitleScreen();
void BlinkTitleEnergizers();
void DrawScorePanel();
// Exactly 8 digits, with leading zeros; higher digits are not shown.
std::string FormatScore(int32_t value);
