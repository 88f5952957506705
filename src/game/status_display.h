#pragma once

// The state of the game around the maze: spare lives, scores, level icons.

// The spare lives at the bottom left, one picture for each life after the one in play.
void DrawLives();
