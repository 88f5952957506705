#pragma once

// A level's start, and what the restart after a death shares with it.

// The whole play field at a level start: actors to their starts, a fresh maze, the status around it.
void DrawPlayfield();
// Every actor back to its start: the ghosts, the player, the bonus item hidden.
void ResetActors();
// Takes "READY!" off the screen again.
void EraseReadyText();
