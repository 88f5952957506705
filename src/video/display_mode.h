#pragma once

#include <cstdint>

// The display's mode: the game's picture mode is entered once after start-up and left before the closing
// lines; whatever way the program ends, the exit handler leaves it too and frees the video state.

extern uint8_t savedBiosMode;
extern bool graphicsActive;

uint8_t GetBiosMode();
void SetBiosMode(uint8_t mode);

// Leaves the picture mode that EnterGraphics (video_backend.h) entered.
void LeaveGraphics();

void InstallVideoExitHandler();

// Returns when the adapter is in vertical retrace, at once if it already is.
void WaitVerticalRetrace();
