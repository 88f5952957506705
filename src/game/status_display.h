#pragma once

#include <cstdint>

// The state of the game around the maze: the scores, the spare lives, the level icons, and the points shown
// where something was eaten.

// Adds points, shows the scores and gives a life at every 10000 points, up to 5 lives.
void AddScore(int32_t points);
// The spare lives at the bottom left, one picture for each life after the one in play.
void DrawLives();
// Everything around the maze at a level start: the scores with their headings, the level icons, the spare lives
// and the sound's label.
void DrawStatus();
// Adds the points and shows them for a moment at (x, y), with their sound; play stands still meanwhile.
void ShowPoints(int16_t x, int16_t y, int16_t points);
void PointsSound();
