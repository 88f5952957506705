#pragma once

// The keys during play.

// Reads at most one key and acts on it: directions, ESC, the sound toggle.
void HandleGameKey();
