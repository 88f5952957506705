#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Whole files of game data in heap memory: the maze, the tile and sprite pictures, and the font.

struct DataFile {
  uint16_t size = 0;  // the low 16 bits of the file's length
  std::string name;   // without the extension, at most 8 characters
  std::span<uint8_t> data;
};

// What the game reads of a data file with `contents`, in bytes.
using BytesNeeded = size_t (*)(std::span<const uint8_t> contents);

// Reads `name` (its first 8 characters) + ".DAT" whole into a new heap block, then takes the edition's step
// (DATA_FILE_LOAD_STEP, video_backend.h). A file shorter than what the game `needed` of it ends the program with
// the run-time error of a short read.
void LoadDataFile(std::string_view name, DataFile& file, BytesNeeded needed = nullptr);
void FreeDataFile(DataFile& file);

// 128 glyphs of 8 rows (bit 7 the leftmost column) and their 128 advance widths, as FONTS.FNT has them.
struct Font {
  static constexpr uint16_t HEAP_SIZE = 1154;  // what a font takes of the heap
  std::span<uint8_t> block;

  uint8_t GlyphRow(uint8_t character, int row) const { return block[(character & 0x7F) * 8 + row]; }
  uint8_t Width(uint8_t character) const { return block[1024 + (character & 0x7F)]; }
};

// A new font read from `name` (its first 8 characters) + ".FNT".
Font LoadFont(std::string_view name);
void FreeFont(Font& font);

// The program's data, loaded at start-up and freed at shut-down: MAP.DAT, MAPTILES.DAT, SPRITES.DAT, FONTS.FNT.
extern DataFile mapFile;
extern DataFile tilesFile;
extern DataFile spritesFile;
extern Font gameFont;

// The sprite frames that the title and the game draw from SPRITES.DAT: 0 to 107, the title's logo the last.
inline constexpr size_t SPRITE_FRAMES_DRAWN = 108;

// Loads the four in that order, each checked for what the title and the game read of it, and frees them in the
// reverse order.
void LoadGameData();
void FreeGameData();
