/*
 * Compiles the text source of the maze tiles into the records of the data file and a legend that
 * says which code shows which wall or door. ReadSections takes the source apart with two
 * callbacks: ReadHeader turns a header line into code, kind and arms, and the readTile lambda
 * checks the rows below it and stores the packed picture under its code. Problems are gathered
 * along the way, so one run can report several. The file is put together at the end, and only if
 * there are none; otherwise it stays empty, though the legend may be partly filled.
 */
#include "datac/tiles.h"

#include <algorithm>
#include <map>
#include <span>

#include "datac/images.h"

namespace datac {
namespace {

// The order must match the bits of Arm: the word at index i stands for the bit 1 << i, both when
// reading and when naming arms.
constexpr std::array<std::string_view, 4> ARM_WORDS{"up", "right", "down", "left"};

enum class Kind { DOT, ENERGIZER, EMPTY, DOOR, WALL };

struct KindName {
  std::string_view word;
  Kind kind;
};
constexpr std::array<KindName, 5> KIND_NAMES{{
    {"dot", Kind::DOT},
    {"energizer", Kind::ENERGIZER},
    {"empty", Kind::EMPTY},
    {"door", Kind::DOOR},
    {"wall", Kind::WALL},
}};

// The kinds that the game finds by their code.
struct FixedCode {
  Kind kind;
  uint8_t code;
  std::string_view name;
};
// Used twice: a tile of one of these kinds must have this code, and each of these kinds must be in
// the source.
constexpr std::array<FixedCode, 3> FIXED_CODES{{
    {Kind::DOT, DOT_TILE, "dot"},
    {Kind::ENERGIZER, ENERGIZER_TILE, "energizer"},
    {Kind::EMPTY, EMPTY_TILE, "empty"},
}};

// The level-end flash turns these colours grey and white: walls must be drawn in them, and nothing else may be.
bool Whitens(int8_t colour) { return colour == 1 || colour == 5 || colour == 9 || colour == 13; }

struct Header {
  uint8_t code = 0;
  Kind kind = Kind::WALL;
  uint8_t arms = 0;
};

// Returns nothing and sets the problem at the first fault in the line. "tile 7 wall up left" gives
// code 7 and arms 1 | 8 = 9.
std::optional<Header> ReadHeader(const std::vector<std::string_view>& words, std::string& problem) {
  if (words.size() < 3 || words[0] != "tile") {
    problem = "expected \"tile CODE KIND\"";
    return std::nullopt;
  }
  Header header;
  const std::optional<int> code = Number(words[1], 255);
  if (!code) {
    problem = "the tile code " + std::string(words[1]) + " is not a number from 0 to 255";
    return std::nullopt;
  }
  header.code = static_cast<uint8_t>(*code);
  const auto kind = std::ranges::find(KIND_NAMES, words[2], &KindName::word);
  if (kind == KIND_NAMES.end()) {
    problem = "\"" + std::string(words[2]) + "\" is no kind of tile (dot, energizer, empty, door, wall)";
    return std::nullopt;
  }
  header.kind = kind->kind;
  if (header.kind != Kind::WALL && words.size() > 3) {
    problem = "only a wall has arms";
    return std::nullopt;
  }
  for (size_t i = 3; i < words.size(); ++i) {
    const auto arm = std::ranges::find(ARM_WORDS, words[i]);
    // "none" counts only as the single word after "wall" and leaves the arms at 0; beside other
    // arms it falls through to the error below.
    if (words[i] == "none" && words.size() == 4) continue;
    if (arm == ARM_WORDS.end()) {
      problem = "\"" + std::string(words[i]) + "\" is no arm (up, right, down, left or none)";
      return std::nullopt;
    }
    const uint8_t bit = static_cast<uint8_t>(1 << (arm - ARM_WORDS.begin()));
    if (header.arms & bit) {
      problem = "the arm " + std::string(words[i]) + " twice";
      return std::nullopt;
    }
    header.arms |= bit;
  }
  // The arms must be written out, so that a forgotten list is not taken for a wall without arms.
  if (header.kind == Kind::WALL && words.size() == 3) {
    problem = "a wall needs its arms (or none)";
    return std::nullopt;
  }
  return header;
}

}  // namespace

// Names come in the order of the bits, whatever the order in the source: 5 gives "up down".
std::string ArmNames(uint8_t arms) {
  std::string names;
  for (size_t i = 0; i < ARM_WORDS.size(); ++i) {
    if (arms & (1 << i)) names += (names.empty() ? "" : " ") + std::string(ARM_WORDS[i]);
  }
  return names.empty() ? "no arms" : names;
}

TilesResult CompileTiles(std::string_view source) {
  TilesResult result;
  const auto problem = [&](size_t line, std::string what) { result.problems.push_back({line, std::move(what)}); };
  std::map<uint8_t, std::string> records;
  std::map<uint8_t, size_t> codeLines;
  std::map<Kind, size_t> kindLines;

  const auto readTile = [&](const SourceLine& headerLine, const Header& header, std::span<const SourceLine> rows) {
    Picture picture(TILE_PIXELS, TILE_PIXELS);
    bool whole = true;
    for (size_t y = 0; y < rows.size() && whole; ++y) {
      if (const std::optional<std::string> bad = ReadArtRow(rows[y].text, static_cast<int>(y), picture)) {
        problem(rows[y].number, *bad);
        whole = false;
      }
    }
    if (rows.size() < TILE_PIXELS) {
      problem(headerLine.number, "tile " + std::to_string(header.code) + " has " + std::to_string(rows.size()) +
                                     " rows where it needs " + std::to_string(TILE_PIXELS));
      return;
    }
    if (!whole) return;

    const size_t number = headerLine.number;
    if (codeLines.contains(header.code)) {
      problem(number, "tile " + std::to_string(header.code) + " again (first on line " +
                          std::to_string(codeLines[header.code]) + ")");
      return;
    }
    // Noted before the colour and kind checks, so a tile that fails those still holds its code
    // against a later duplicate.
    codeLines[header.code] = number;
    const bool wall = header.kind == Kind::WALL;
    for (const int8_t pixel : picture.pixels) {
      // A pixel passes if it whitens in a wall or does not in another tile; transparent and black
      // pass in both. Only the first bad pixel of a tile is reported.
      if (pixel == TRANSPARENT || pixel == 0 || Whitens(pixel) == wall) continue;  // black stays black
      problem(number, wall ? "a wall pixel in colour " + std::to_string(pixel) +
                                 ", which the level-end flash leaves as it is (walls are 1, 5, 9 or 13)"
                           : "a pixel in colour " + std::to_string(pixel) +
                                 ", which the level-end flash turns white (only walls may use 1, 5, 9 and 13)");
      break;
    }
    if (wall) {
      // Walls are told apart by their arms, so there may be one for each of the 16 sets. A set
      // without a tile is no problem here: its slot stays empty, as the door does.
      std::optional<uint8_t>& slot = result.legend.walls[header.arms];
      if (slot) {
        problem(number, "a second tile for a wall with " + ArmNames(header.arms) + " (the first is tile " +
                            std::to_string(*slot) + ")");
      }
      slot = header.code;
    } else if (kindLines.contains(header.kind)) {
      problem(number, "a second " + std::string(Words(headerLine.text)[2]) + " tile (the first is on line " +
                          std::to_string(kindLines[header.kind]) + ")");
    } else {
      kindLines[header.kind] = number;
      if (header.kind == Kind::DOOR) result.legend.door = header.code;
      for (const FixedCode& fixed : FIXED_CODES) {
        if (fixed.kind == header.kind && fixed.code != header.code) {
          problem(number, "the game draws the " + std::string(fixed.name) + " as tile " + std::to_string(fixed.code));
        }
      }
    }
    records[header.code] = PackImage(picture);
  };
  ReadSections(source, "tile", TILE_PIXELS, result.problems, ReadHeader, readTile);
  for (const FixedCode& fixed : FIXED_CODES) {
    if (!kindLines.contains(fixed.kind)) problem(0, "no " + std::string(fixed.name) + " tile");
  }
  if (!result.problems.empty()) return result;

  const std::string clear = PackImage(Picture(TILE_PIXELS, TILE_PIXELS));
  // With no problems the fixed codes are all present, so records is not empty and its last key,
  // the highest code, is at least 40. The counter is an int because a uint8_t would wrap after 255
  // and never end the loop.
  for (int code = 0; code <= records.rbegin()->first; ++code) {
    const auto record = records.find(static_cast<uint8_t>(code));
    result.file += record == records.end() ? clear : record->second;
  }
  return result;
}

}  // namespace datac
