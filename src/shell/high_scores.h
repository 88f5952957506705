#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The five best scores with their initials, and the score of the last game, kept in SCORES.DAT.

struct HighScoreEntry {
  int32_t points;
  uint8_t initialsLength;           // 0 to 3
  std::array<uint8_t, 3> initials;  // the first initialsLength bytes count
  uint8_t isDefault;                // 1: from the built-in table, 0: earned in play

  std::string_view Initials() const {
    return {reinterpret_cast<const char*>(initials.data()), initialsLength};
  }
};

struct HighScoreTable {
  std::array<HighScoreEntry, 5> entries;  // entry 0 the best
  int32_t lastScore;
};

inline constexpr std::string_view SCORES_FILE = "SCORES.DAT";
inline constexpr size_t SCORES_FILE_SIZE = 49;

extern HighScoreTable highScores;

// Reads SCORES.DAT, or builds the built-in table when it cannot be opened; sets the high score shown. A table
// loaded and not saved when the program ends (a run-time error before the shut-down) is saved by the exit chain.
void LoadHighScores(HighScoreTable& table);
void SaveHighScores(const HighScoreTable& table);
// After a game: its score becomes the last score, and a score that beats an entry goes in there with the
// initials the player types.
void RecordScore(HighScoreTable& table);
// Up to three letters, digits or blanks typed on the panel; ENTER or ESC ends them early.
std::string EnterInitials();
