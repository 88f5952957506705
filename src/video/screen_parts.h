#pragma once

// The pieces that the title screen and the game's screens both draw.

// The maze picture from MAP.DAT, into the background, the composite and the screen.
void DrawMaze();
// The frame and blue inside of the high-score panel, with rounded corners.
void DrawPanelFrame();
// "SOUND" with its O in white, then ON or OFF as the sound effects are.
void DrawSoundLabel();
