#pragma once

#include <array>
#include <cstdint>
#include <functional>

// One game, from level 1 until no life is left, paced by the frame clock: every frame of 1/120 second moves
// the cycle on; one frame of each cycle is the game step.

inline constexpr std::array<uint16_t, 24> SIREN_TABLE{440, 466, 494, 523, 554, 587, 622, 659, 698, 740, 784, 831,
                                                      880, 831, 784, 740, 698, 659, 622, 587, 554, 523, 494, 466};

// Whoever keeps the table of scores: told when a game is over, with its score in the game state.
using ScoreKeeper = std::function<void()>;

void RunGame(const ScoreKeeper& recordScore);
