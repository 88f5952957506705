#pragma once

// What happens when the player meets another actor: the bonus item and frightened ghosts are eaten, any other
// ghost catches the player.

void CheckCollisions();
