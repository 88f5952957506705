/*
 * Loads the maze, tiles, sprites and font into heap blocks and frees them again. LoadDataFile
 * reads a file first and then asks its BytesNeeded function whether the contents suffice, since
 * for the maze the answer depends on the bytes themselves. The tile check also decodes the loaded
 * maze, which ties the order of loading.
 */
#include "video/data_files.h"

#include "pc/file.h"
#include "pc/program_load.h"
#include "pc/runtime.h"
#include "video/maze_data.h"
#include "video/picture.h"
#include "video/video_backend.h"

DataFile mapFile;
DataFile tilesFile;
DataFile spritesFile;
Font gameFont;

namespace {

const pc::ProgramVariables variables{mapFile, tilesFile, spritesFile, gameFont};

constexpr size_t DATA_NAME_MAX = 8;
constexpr size_t GLYPH_BYTES = 1024;
constexpr size_t WIDTH_BYTES = 128;

// The records of MAPTILES.DAT and SPRITES.DAT that the title and the game draw, the tiles by the maze loaded.
size_t TileBytesDrawn(std::span<const uint8_t>) { return size_t{TILE_IMAGE_SIZE} * TilesDrawn(mapFile.data); }
size_t SpriteBytesDrawn(std::span<const uint8_t>) { return size_t{SPRITE_IMAGE_SIZE} * SPRITE_FRAMES_DRAWN; }

}  // namespace

void LoadDataFile(std::string_view name, DataFile& file, BytesNeeded needed) {
  file.name = std::string(name.substr(0, DATA_NAME_MAX));
  pc::File in = pc::File::Open(file.name + ".DAT");
  // The length is cut to 16 bits, so a file of 65546 bytes counts as 10.
  file.size = static_cast<uint16_t>(in.Size());
  file.data = pc::GetMem(file.size);
  in.Read(file.data);
  // Reached with too few bytes, this ends the program before the edition's step can work on a
  // short file.
  if (needed != nullptr && needed(file.data) > file.size) in.ReadShort();
  in.Close();
  if (DATA_FILE_LOAD_STEP != nullptr) DATA_FILE_LOAD_STEP(file);
}

void FreeDataFile(DataFile& file) {
  pc::FreeMem(file.data);
  // The emptied span leaves no view of the freed block behind.
  file.data = {};
}

Font LoadFont(std::string_view name) {
  Font font{pc::GetMem(Font::HEAP_SIZE)};
  pc::File in = pc::File::Open(std::string(name.substr(0, DATA_NAME_MAX)) + ".FNT");
  in.Read(font.block.first(GLYPH_BYTES));
  // The widths follow the glyphs at 1024, where Font::Width looks for them. The two reads fill
  // 1152 of the block's 1154 bytes.
  in.Read(font.block.subspan(GLYPH_BYTES, WIDTH_BYTES));
  in.Close();
  return font;
}

void FreeFont(Font& font) {
  pc::FreeMem(font.block);
  font.block = {};
}

void LoadGameData() {
  LoadDataFile("MAP", mapFile, MazeBytesNeeded);
  // TileBytesDrawn walks mapFile, so the maze must be loaded before this.
  LoadDataFile("MAPTILES", tilesFile, TileBytesDrawn);
  LoadDataFile("SPRITES", spritesFile, SpriteBytesDrawn);
  gameFont = LoadFont("FONTS");
}

void FreeGameData() {
  FreeFont(gameFont);
  FreeDataFile(spritesFile);
  FreeDataFile(tilesFile);
  FreeDataFile(mapFile);
}
