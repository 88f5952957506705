#pragma once

// What happens when the player meets another actor: the bonus item and frightened ghosts are eaten, any other
// ghost catches the player.

void CheckCollisions();
// Every actor back to its start: the ghosts, the player, the bonus item hidden.
void ResetActors();
// Takes "READY!" off the screen again.
void EraseReadyText();
