#pragma once

// The Tandy edition's sound: the three tone channels of the Tandy 1000 and PCjr sound chip, and nothing else.
// All three voices sound at once, so priorities mean nothing here.

// The sound module's start: refuses a machine without the chip, and installs the exit procedure that silences
// the chip when the program ends while it sounds.
void InitSound();
