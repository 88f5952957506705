#pragma once

// The Tandy edition's display set-up: BIOS mode 8, the 160 by 200 graphics of the Tandy 1000 and the PCjr,
// which need no register programming, no blanking and no blink switched off.

// The Tandy edition's video start-up: the PCjr and the Tandy 1000s only.
void InitVideo();
