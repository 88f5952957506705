#pragma once

// What a level's start and the restart after a death share.

// Every actor back to its start: the ghosts, the player, the bonus item hidden.
void ResetActors();
// Takes "READY!" off the screen again.
void EraseReadyText();
