#pragma once

#include <cstdint>

// Keys, read as raw bytes through DOS standard input. A key without a character code (a cursor or function
// key) arrives as two bytes: 0, then its scan code.

inline constexpr uint8_t ENTER = 13;
inline constexpr uint8_t ESC = 27;

uint8_t ReadKeyRaw();  // waits for a byte
bool KeyWaiting();
void FlushKeys();      // drops every byte waiting
void WaitKey();        // drops what is waiting, then waits for one byte and drops it
