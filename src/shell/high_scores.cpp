/*
 * Holds the high-score table from loading to saving. LoadHighScores fills it from the file or from
 * built-in values and hooks SaveOnExit into the exit chain; RecordScore changes it in memory only;
 * SaveHighScores writes it out. The pointer unsavedTable ties these together: loading sets it and
 * saving clears it, so the exit link writes only a table that nobody has tried to save. Loading
 * and recording both copy entry 0's points to gameState.highScore, so the entries must stay in
 * falling order.
 */
#include "shell/high_scores.h"

#include <algorithm>
#include <optional>

#include "game/frames.h"
#include "pc/file.h"
#include "pc/program_load.h"
#include "pc/runtime.h"
#include "services/keyboard.h"
#include "services/switches.h"
#include "services/timer.h"
#include "state/game_state.h"
#include "video/data_files.h"
#include "video/display_mode.h"
#include "video/screen.h"
#include "video/screen_parts.h"
#include "video/text.h"

HighScoreTable highScores{};

namespace {

// The table loaded and not saved yet. Its save is a link of the exit chain, so that a program that ends before
// its shut-down (a console that fails after a game) still keeps the game's score; the link passes on to the
// procedure it found.
const HighScoreTable* unsavedTable = nullptr;
bool saveOnExitInstalled = false;
pc::ExitProcedure exitBeforeSave = nullptr;

const pc::ProgramVariables variables{highScores, unsavedTable, saveOnExitInstalled, exitBeforeSave};

// Bytes 0 to 3 hold the points, 4 the length, 5 to 7 the initials and 8 the default flag. Five
// entries and the 4-byte last score make 49 bytes.
constexpr size_t ENTRY_SIZE = 9;
constexpr size_t ENTRIES_SIZE = 5 * ENTRY_SIZE;
constexpr std::string_view DEFAULT_INITIALS = "CORVANE_GADGETS";
constexpr int32_t DEFAULT_BEST = 80000;

constexpr std::array<PlacedText, 5> CONGRATULATIONS{{
    {43, 18, "\\EEXCELLENT!"},
    {43, 27, "\\BYOU HAVE THE"},
    {43, 33, "\\BHIGH SCORE!"},
    {43, 42, "\\FENTER YOUR"},
    {43, 48, "\\FINITIALS"},
}};

constexpr size_t INITIALS_MAX = 3;

bool TakenForInitials(uint8_t key) {
  return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == ' ';
}

void ClearInitialsField() { FillBox(30, 59, 56, 65, 1); }

// Low byte first: 80, 38, 01, 00 in hexadecimal is 0x00013880, or 80000. The bytes are widened to
// unsigned first, so that the top one is not shifted into a sign bit.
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
    // Each entry takes the next three characters, so the string needs 15 for five entries; entry 2
    // gets "E_G". The points halve from entry to entry: 80000, 40000, 20000, 10000, 5000.
    std::copy_n(DEFAULT_INITIALS.begin() + 3 * i, 3, entry.initials.begin());
    entry.isDefault = 1;
    points /= 2;
  }
  table.lastScore = 0;
}

void SaveOnExit() {
  saveOnExitInstalled = false;
  // The link is taken out before the save, so that if the save itself ends the program, the chain
  // goes on to the earlier procedure and does not come back here.
  pc::SetExitProc(exitBeforeSave);
  if (unsavedTable != nullptr) SaveHighScores(*unsavedTable);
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
  // Only the address is kept, so the table must outlive its save or the end of the program.
  unsavedTable = &table;
  // Hooking in twice would store SaveOnExit as its own predecessor, and the chain would never get
  // past it.
  if (!saveOnExitInstalled) {
    saveOnExitInstalled = true;
    exitBeforeSave = pc::ExitProc();
    pc::SetExitProc(SaveOnExit);
  }
}

void SaveHighScores(const HighScoreTable& table) {
  // One attempt only: a save that fails is not tried again by the exit chain.
  unsavedTable = nullptr;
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

void RecordScore(HighScoreTable& table) {
  table.lastScore = gameState.score;
  for (size_t i = 0; i < table.entries.size(); ++i) {
    // A tie goes below the entry it equals: against the built-in table, 40000 passes entries 0 and
    // 1 and lands in entry 2. A score equal to the last entry is not listed at all.
    if (table.lastScore <= table.entries[i].points) continue;
    // Works from the bottom up, so each entry is copied before it is overwritten; the last one
    // drops out.
    for (size_t below = table.entries.size() - 1; below > i; --below) table.entries[below] = table.entries[below - 1];
    HighScoreEntry& entry = table.entries[i];
    entry.points = table.lastScore;
    entry.isDefault = 0;
    DrawPanelFrame();
    for (const PlacedText& line : CONGRATULATIONS) DrawTextCentred(line.x, line.y, line.text, 7, gameFont);
    const std::string initials = EnterInitials();
    entry.initialsLength = static_cast<uint8_t>(initials.size());
    std::copy(initials.begin(), initials.end(), entry.initials.begin());
    // The score also beats the entries further down, so without this it would be entered again.
    break;
  }
  gameState.highScore = table.entries[0].points;
}

std::string EnterInitials() {
  std::string text;
  uint8_t key = ' ';
  uint8_t blink = 0;
  TickCount = 0;
  // Keys left over from play would otherwise be taken as initials.
  FlushKeys();
  // The third character ends the entry by itself, with no ENTER needed.
  while (key != ESC && text.size() < INITIALS_MAX) {
    if (TakeTicks(gameState.ticksPerFrame)) {
      // The cursor changes between light blue and white; the same glyphs are drawn again in the other colour.
      if (blink == 0) DrawTextCentred(43, 59, text + "\\9_", 15, gameFont);
      if (blink == 16) DrawTextCentred(43, 59, text + "_", 15, gameFont);
      blink = (blink + 1) % 32;
    }
    if (!KeyWaiting()) continue;
    key = ReadKeyRaw();
    if (TakenForInitials(key)) {
      text += UpperCase(std::string(1, static_cast<char>(key)));
      WaitVerticalRetrace();
      ClearInitialsField();
      DrawTextCentred(43, 59, text + "_", 15, gameFont);
      WaitFrames(30);
    } else if (key == ENTER) {
      // ENTER is turned into ESC so that one loop condition covers both; either way the characters
      // typed so far are kept, even none.
      key = ESC;
    }
  }
  ClearInitialsField();
  DrawTextCentred(43, 59, text, 15, gameFont);
  WaitFrames(120);
  return text;
}
