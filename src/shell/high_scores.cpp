#include "shell/high_scores.h"

#include <algorithm>
#include <optional>

#include "game/game_state.h"
#include "pc/file.h"

HighScoreTable highScores{};

namespace {

constexpr size_t ENTRY_SIZE = 9;
constexpr size_t ENTRIES_SIZE = 5 * ENTRY_SIZE;
constexpr std::string_view DEFAULT_INITIALS = "CORVANE_GADGETS";
constexpr int32_t DEFAULT_BEST = 80000;

int32_t ReadInt32(const uint8_t* bytes) {
  return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                              uint32_t{bytes[3]} << 24);
}

void WriteInt32(uint8_t* bytes, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

void BuildDefaults(HighScoreTable& table) {
  int32_t points = DEFAULT_BEST;
  for (size_t i = 0; i < table.entries.size(); ++i) {
    HighScoreEntry& entry = table.entries[i];
    entry.points = points;
    entry.initialsLength = 3;
    std::copy_n(DEFAULT_INITIALS.begin() + 3 * i, 3, entry.initials.begin());
    entry.isDefault = 1;
    points /= 2;
  }
  table.lastScore = 0;
}

}  // namespace

void LoadHighScores(HighScoreTable& table) {
  if (std::optional<pc::File> file = pc::File::TryOpen(SCORES_FILE)) {
    std::array<uint8_t, ENTRIES_SIZE> entries{};
    std::array<uint8_t, 4> lastScore{};
    file->Read(entries);
    file->Read(lastScore);
    file->Close();
    for (size_t i = 0; i < table.entries.size(); ++i) {
      const uint8_t* bytes = &entries[i * ENTRY_SIZE];
      HighScoreEntry& entry = table.entries[i];
      entry.points = ReadInt32(bytes);
      // A length beyond the three initials there is room for is taken as all three.
      entry.initialsLength = std::min<uint8_t>(bytes[4], 3);
      std::copy_n(bytes + 5, 3, entry.initials.begin());
      entry.isDefault = bytes[8];
    }
    table.lastScore = ReadInt32(lastScore.data());
  } else {
    BuildDefaults(table);
  }
  gameState.highScore = table.entries[0].points;
}

void SaveHighScores(const HighScoreTable& table) {
  std::array<uint8_t, ENTRIES_SIZE> entries{};
  for (size_t i = 0; i < table.entries.size(); ++i) {
    uint8_t* bytes = &entries[i * ENTRY_SIZE];
    const HighScoreEntry& entry = table.entries[i];
    WriteInt32(bytes, entry.points);
    bytes[4] = entry.initialsLength;
    std::copy_n(entry.initials.begin(), 3, bytes + 5);
    bytes[8] = entry.isDefault;
  }
  std::array<uint8_t, 4> lastScore{};
  WriteInt32(lastScore.data(), table.lastScore);
  pc::File file = pc::File::Create(SCORES_FILE);
  file.Write(entries);
  file.Write(lastScore);
  file.Close();
}
