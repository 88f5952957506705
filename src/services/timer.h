#pragma once

#include <cstdint>

// The timer tick: PIT channel 0 re-programmed to about 240 Hz while the game runs, counted by a handler on
// the BIOS user timer interrupt (INT 1Ch). Everything that moves or sounds is paced by these ticks.

// Ticks counted and not yet taken. Only the tick handler counts it up; callers take ticks with TakeTicks or
// set it to 0 before a timed sequence.
extern uint16_t TickCount;

inline constexpr uint16_t TIMER_DIVISOR = 4971;  // 1193181.8 Hz / 4971 = 240.0285 Hz
inline constexpr uint16_t CHAIN_INTERVAL = 13;   // the old INT 1Ch handler runs on every 13th tick
inline constexpr double TICK_RATE = 240.02852908871137;

void InitTimer();
void StartTimer();
void StopTimer();
// Takes n ticks if that many have been counted. When it cannot, it waits for the next interrupt first, so a
// polling loop does not spin.
bool TakeTicks(uint16_t n);
// Whole ticks in one period of `rate` Hz.
uint16_t TicksForFrameRate(uint16_t rate);
