/*
 * Compiles the text sheets of sprite pictures into one file of packed records. ReadSections splits
 * the source and hands each header to ReadHeader and its rows to readSheet, which collects the
 * pictures by frame number. After the last sheet the frames that the game draws are checked for
 * gaps. Records are packed only if no step reported a problem, so a result has either a file or
 * problems.
 */
#include "datac/sprites.h"

#include <array>
#include <optional>
#include <span>

#include "datac/images.h"

namespace datac {
namespace {

// Both ends are included.
struct Range {
  int first;
  int last;
};

// The frames that the game draws: the ghosts, their blue, flashing and eyes-only forms, the bonus items, the
// player and its death, and the title logo.
constexpr std::array<Range, 2> DRAWN{{{0, 87}, {96, 107}}};

std::optional<Range> ReadHeader(const std::vector<std::string_view>& words, std::string& problem) {
  if (words.size() != 2 || words[0] != "frames") {
    problem = "expected \"frames FIRST-LAST\"";
    return std::nullopt;
  }
  const std::string_view range = words[1];
  const size_t dash = range.find('-');
  // Without a dash the whole word is the first number and also the last, so "7" means 7 to 7. The
  // limit of 255 is wider than the game's range on purpose of the messages: 120 is reported as a
  // frame the game does not have, 300 as no range at all.
  const std::optional<int> first = Number(range.substr(0, dash), 255);
  const std::optional<int> last = dash == std::string_view::npos ? first : Number(range.substr(dash + 1), 255);
  if (!first || !last || *last < *first) {
    problem = "\"" + std::string(range) + "\" is no range of frame numbers";
    return std::nullopt;
  }
  if (*last >= FRAME_COUNT) {
    problem = "the game has no frame " + std::to_string(*last) + " (its frames end at " +
              std::to_string(FRAME_COUNT - 1) + ")";
    return std::nullopt;
  }
  return Range{*first, *last};
}

std::string RangeText(int first, int last) {
  return first == last ? "frame " + std::to_string(first)
                       : "frames " + std::to_string(first) + "-" + std::to_string(last);
}

}  // namespace

SpritesResult CompileSprites(std::string_view source) {
  SpritesResult result;
  const auto problem = [&](size_t line, std::string what) { result.problems.push_back({line, std::move(what)}); };
  std::vector<std::optional<Picture>> frames(FRAME_COUNT);
  std::vector<size_t> frameLines(FRAME_COUNT, 0);

  // A sheet counts as a whole or not at all: its pictures go into frames after every row has been
  // read without a problem. Frames of a rejected sheet that the game draws are therefore reported
  // as missing too.
  const auto readSheet = [&](const SourceLine& headerLine, const Range& range, std::span<const SourceLine> rows) {
    const size_t count = static_cast<size_t>(range.last - range.first + 1);
    std::vector<Picture> pictures(count, Picture(SPRITE_PIXELS, SPRITE_PIXELS));
    bool whole = true;
    // Reading stops at the first bad row, so one slip does not set off a message for each row
    // after it.
    for (size_t y = 0; y < rows.size() && whole; ++y) {
      const SourceLine& row = rows[y];
      const std::vector<std::string_view> words = Words(row.text);
      if (words.size() != count) {
        problem(row.number, "a row with " + std::to_string(words.size()) + " of the sheet's " + std::to_string(count) +
                                " pictures");
        whole = false;
      }
      for (size_t k = 0; k < words.size() && whole; ++k) {
        if (const std::optional<std::string> bad = ReadArtRow(words[k], static_cast<int>(y), pictures[k])) {
          problem(row.number,
                  RangeText(range.first + static_cast<int>(k), range.first + static_cast<int>(k)) + ": " + *bad);
          whole = false;
        }
      }
    }
    // There can be too few rows but not too many, since ReadSections passes on no more than
    // SPRITE_PIXELS.
    if (rows.size() < SPRITE_PIXELS) {
      problem(headerLine.number, "the sheet of " + RangeText(range.first, range.last) + " has " +
                                     std::to_string(rows.size()) + " rows where it needs " +
                                     std::to_string(SPRITE_PIXELS));
      return;
    }
    if (!whole) return;
    for (size_t k = 0; k < count; ++k) {
      const int frame = range.first + static_cast<int>(k);
      if (frames[static_cast<size_t>(frame)]) {
        problem(headerLine.number, RangeText(frame, frame) + " again (first on line " +
                                       std::to_string(frameLines[static_cast<size_t>(frame)]) + ")");
      } else if (frame == BLANK_FRAME && !pictures[k].Blank()) {
        problem(headerLine.number, RangeText(frame, frame) + " is the hidden bonus item and must be blank");
      }
      // Stored even after a complaint, so that the search for gaps does not report the frame a
      // second time.
      frames[static_cast<size_t>(frame)] = pictures[k];
      frameLines[static_cast<size_t>(frame)] = headerLine.number;
    }
  };
  ReadSections(source, "frames", SPRITE_PIXELS, result.problems, ReadHeader, readSheet);
  for (const Range drawn : DRAWN) {
    for (int frame = drawn.first; frame <= drawn.last; ++frame) {
      if (frames[static_cast<size_t>(frame)]) continue;
      // Joins neighbouring gaps into one message: if 10, 11 and 12 are missing, it says "frames
      // 10-12", and the outer loop goes on at 13.
      int last = frame;
      while (last < drawn.last && !frames[static_cast<size_t>(last + 1)]) ++last;
      problem(0, "no picture for " + RangeText(frame, last));
      frame = last;
    }
  }
  if (!result.problems.empty()) return result;

  // The records carry no number, so their order is what identifies them. A frame without a picture
  // still needs its record, or all later ones would move up.
  for (const std::optional<Picture>& picture : frames) {
    result.file += PackImage(picture.value_or(Picture(SPRITE_PIXELS, SPRITE_PIXELS)));
  }
  return result;
}

}  // namespace datac
