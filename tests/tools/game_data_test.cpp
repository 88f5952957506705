// The data files as the build makes them, looked at as the game will use them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "datac/maze.h"
#include "datac/screen.h"
#include "datac/tiles.h"
#include "game/ghosts.h"
#include "pc/heap.h"

namespace test {
namespace {

std::string Data(const char* name) {
  std::ifstream in(std::filesystem::path(ZUBA_DATA) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GameData, FitsTheHeapWithRoomToSpare) {
  const size_t map = Data("MAP.DAT").size();
  const size_t tiles = Data("MAPTILES.DAT").size();
  const size_t sprites = Data("SPRITES.DAT").size();
  ASSERT_GT(map, 0u);
  EXPECT_EQ(tiles, 41u * 24) << "tiles up to the empty cell's code";
  EXPECT_EQ(sprites, 108u * 60);
  // In the order the program takes them: the two pixel buffers at video start-up, the three data files, the
  // font (its glyphs, widths and two bytes more), the six sprites and the title's four refresh spots.
  constexpr uint32_t FONT_HEAP = 1154;
  constexpr uint32_t SPRITE_RECORD = 36;
  constexpr uint32_t REFRESH_SPOT = 8;
  pc::Heap heap(pc::Heap::kDefaultSize);
  for (const size_t size : {size_t{8000}, size_t{8000}, map, tiles, sprites, size_t{FONT_HEAP}}) {
    ASSERT_FALSE(heap.Allocate(static_cast<uint32_t>(size)).empty()) << size;
  }
  for (int i = 0; i < 6; ++i) ASSERT_FALSE(heap.Allocate(SPRITE_RECORD).empty());
  for (int i = 0; i < 4; ++i) ASSERT_FALSE(heap.Allocate(REFRESH_SPOT).empty());
  EXPECT_GE(heap.TotalFree(), 1024u) << "MAP.DAT is " << map << " bytes";
}

// The pixels of one image drawn alone at x on a black screen, as the game draws it.
std::array<std::array<int, 8>, 5> Drawn(std::string_view images, int number, int size, int x) {
  datac::Screen screen(16, 8);
  screen.FillBox(0, 0, 15, 7, 8);  // what is behind shows as 8 where the image is transparent
  if (size == 3) {
    screen.DrawTile(4 + x, 1, images, number);
  } else {
    screen.DrawSprite(4 + x, 1, images, number);
  }
  std::array<std::array<int, 8>, 5> pixels{};
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 8; ++column)
      pixels[static_cast<size_t>(row)][static_cast<size_t>(column)] = screen.At(2 + column, 1 + row);
  }
  return pixels;
}

// Both forms draw the same picture, shifted by the pixel, and nothing outside the image's own width.
void ExpectFormsAgree(std::string_view images, int number, int size) {
  const auto even = Drawn(images, number, size, 0);
  const auto odd = Drawn(images, number, size, 1);
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 7; ++column) {
      const size_t r = static_cast<size_t>(row);
      const size_t c = static_cast<size_t>(column);
      EXPECT_EQ(even[r][c], odd[r][c + 1]) << "image " << number << " row " << row << " column " << column;
      const bool outside = column < 2 || column >= 2 + size || row >= size;
      if (outside) {
        EXPECT_EQ(even[r][c], 8) << "image " << number << " paints beyond itself";
      }
    }
  }
}

TEST(GameData, TilesDrawTheSameAtEitherParityAndKeepToTheirCells) {
  const std::string tiles = Data("MAPTILES.DAT");
  for (int code = 0; code < static_cast<int>(tiles.size() / 24); ++code) ExpectFormsAgree(tiles, code, 3);
  // The level-end flash turns the walls white and leaves the dots, energizers and the door their colours.
  const auto colours = [&](int code) {
    std::set<int> set;
    for (const auto& row : Drawn(tiles, code, 3, 0)) set.insert(row.begin(), row.end());
    set.erase(8);
    set.erase(0);
    return set;
  };
  const std::set<int> whitened{1, 5, 9, 13};
  const std::vector<uint8_t> map = datac::DecodeMap(Data("MAP.DAT"));
  const datac::TileLegend legend =
      datac::CompileTiles([] {
        std::ifstream in(std::filesystem::path(ZUBA_ASSETS) / "tiles.txt", std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      }())
          .legend;
  for (const uint8_t code : std::set<uint8_t>(map.begin(), map.end())) {
    ASSERT_LT(code * 24u + 24, tiles.size() + 1) << "tile " << int{code} << " is in MAPTILES.DAT";
    const bool wall =
        code != datac::DOT_TILE && code != datac::ENERGIZER_TILE && code != datac::EMPTY_TILE && code != legend.door;
    for (const int colour : colours(code)) EXPECT_EQ(whitened.contains(colour), wall) << "tile " << int{code};
  }
  EXPECT_FALSE(colours(datac::DOT_TILE).empty());
  EXPECT_FALSE(colours(datac::ENERGIZER_TILE).empty());
  EXPECT_TRUE(colours(datac::EMPTY_TILE).empty());
}

TEST(GameData, SpritesDrawTheSameAtEitherParityAndTellTheGhostsApart) {
  const std::string sprites = Data("SPRITES.DAT");
  const auto blank = [&](int frame) {
    for (const auto& row : Drawn(sprites, frame, 5, 0)) {
      if (std::ranges::any_of(row, [](int pixel) { return pixel != 8; })) return false;
    }
    return true;
  };
  for (int frame = 0; frame < 108; ++frame) {
    ExpectFormsAgree(sprites, frame, 5);
    const bool drawn = frame < 88 || frame > 95;
    EXPECT_EQ(blank(frame), !drawn) << "frame " << frame;
  }
  // Each ghost is a colour of its own, and none is the colour of the player or of a frightened ghost.
  const auto body = [&](int frame) {
    std::array<int, 16> counts{};
    for (const auto& row : Drawn(sprites, frame, 5, 0)) {
      for (const int pixel : row) {
        if (pixel != 8) ++counts[static_cast<size_t>(pixel)];
      }
    }
    return std::ranges::max_element(counts) - counts.begin();
  };
  std::set<long> bodies;
  for (const int frame : {0, 8, 16, 24, 32, 40, 76}) bodies.insert(body(frame));
  EXPECT_EQ(bodies.size(), 7u) << "the four ghosts, frightened, flashing and the player";
  // Every way of looking or facing has a picture of its own.
  for (const int first : {0, 8, 16, 24, 48, 64}) {
    std::set<std::string> looks;
    const int step = first == 64 ? 4 : 2;
    for (int direction = 0; direction < 4; ++direction) {
      const int frame = first + step * direction + (first == 64 ? 1 : 0);
      looks.insert(sprites.substr(static_cast<size_t>(frame) * 60, 60));
    }
    EXPECT_EQ(looks.size(), 4u) << "frames from " << first;
  }
}

// The columns in which a text drawn by the game puts ink.
struct Ink {
  int first = 999;
  int last = -1;
};

class GameTexts : public testing::Test {
 protected:
  Ink InkOf(std::string_view text, int x, bool centred = false) const {
    datac::Screen screen(160, 100);
    if (centred) {
      screen.DrawTextCentred(x, 0, text, 15, font);
    } else {
      screen.DrawText(x, 0, text, 15, font);
    }
    Ink ink;
    for (int column = 0; column < 160; ++column) {
      for (int row = 0; row < 8; ++row) {
        if (screen.At(column, row) == 0) continue;
        ink.first = std::min(ink.first, column);
        ink.last = std::max(ink.last, column);
      }
    }
    return ink;
  }
  void ExpectWithin(std::string_view text, int x, bool centred, int left, int right) const {
    const Ink ink = InkOf(text, x, centred);
    EXPECT_GE(ink.first, left) << text;
    EXPECT_LE(ink.last, right) << text;
  }
  // Two texts on one line with at least one clear column between them.
  void ExpectApart(std::string_view leftText, int leftX, std::string_view rightText, int rightX) const {
    EXPECT_LT(InkOf(leftText, leftX).last + 1, InkOf(rightText, rightX).first) << leftText << " | " << rightText;
  }

  const std::string font = Data("FONTS.FNT");
};

TEST_F(GameTexts, AreFiveRowsHigh) {
  ASSERT_EQ(font.size(), 1152u);
  for (int character = 33; character < 127; ++character) {
    uint8_t ink = 0;
    for (int row = 0; row < 8; ++row) ink |= static_cast<uint8_t>(font[static_cast<size_t>(8 * character + row)]);
    EXPECT_NE(ink, 0) << "'" << static_cast<char>(character) << "' shows nothing";
    for (int row = 5; row < 8; ++row) EXPECT_EQ(font[static_cast<size_t>(8 * character + row)], 0) << character;
  }
}

TEST_F(GameTexts, FitTheirPlacesOnTheTitle) {
  ExpectWithin("ENTER TO PLAY", 98, false, 98, 159);
  ExpectWithin("ESC TO EXIT", 103, false, 103, 159);
  // The dot and the energizer stand at x 101 to 103 in front of the points.
  ExpectWithin("10 POINTS", 107, false, 105, 159);
  ExpectWithin("50 POINTS", 107, false, 105, 159);
  // The ghost list, inside its chasing lights from x 87 to 157.
  for (const GhostProfile& ghost : GHOST_PROFILES) {
    ExpectApart(ghost.name, 98, ghost.nickname, 127);
    ExpectWithin(ghost.nickname, 127, false, 127, 156);
  }
  ExpectApart("S\\FO\\7UND", 107, "ON", 129);
  ExpectApart("S\\FO\\7UND", 107, "OFF", 129);
  ExpectWithin("OFF", 129, false, 129, 142);  // the sound label is cleared from 107 to 142
}

TEST_F(GameTexts, FitTheHighScorePanel) {
  constexpr int LEFT = 17;  // inside the panel's frame
  constexpr int RIGHT = 68;
  ExpectApart("HIGH", 23, "SCORES", 40);
  ExpectWithin("SCORES", 40, false, LEFT, RIGHT);
  ExpectWithin("LAST SCORE", 43, true, LEFT, RIGHT);
  ExpectWithin("88888888", 43, true, LEFT, RIGHT);
  // The widest initials anyone can type, beside the widest score.
  std::string widest = "A";
  for (const char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _")) {
    if (datac::TextWidth(std::string(1, c), font) > datac::TextWidth(widest, font)) widest = std::string(1, c);
  }
  const std::string initials(3, widest[0]);
  EXPECT_LT(InkOf("88888888", 19).last + 1, InkOf(initials, 60, true).first) << initials;
  ExpectWithin(initials, 60, true, LEFT, RIGHT);
  // While they are typed, with the cursor, inside the field that is cleared from 30 to 56.
  ExpectWithin(initials + "_", 43, true, 30, 56);
  for (const char* congratulation :
       {"\\EEXCELLENT!", "\\BYOU HAVE THE", "\\BHIGH SCORE!", "\\FENTER YOUR", "\\FINITIALS"}) {
    ExpectWithin(congratulation, 43, true, LEFT, RIGHT);
  }
}

TEST_F(GameTexts, FitTheirPlacesInPlay) {
  ExpectWithin("HIGH SCORE", 104, false, 104, 159);
  ExpectWithin("YOUR SCORE", 104, false, 104, 159);
  // "READY!" is wiped by refreshing x 32 to 57 from the buffer; "GAME OVER" stands on the maze.
  ExpectWithin("READY!", 43, true, 32, 57);
  ExpectWithin("GAME OVER", 44, true, 1, 84);
  // The joystick calibration: on the whole screen at start-up, on the maze area during play.
  for (const char* line : {"\\EJOYSTICK CALIBRATION", "CENTER STICK AND PRESS", "\\FBUTTON\\7 OR \\FSPACEBAR",
                           "TO CALIBRATE", "OR \\FESC\\7 TO CANCEL AND", "DISABLE JOYSTICK"}) {
    ExpectWithin(line, 79, true, 0, 159);
    ExpectWithin(line, 43, true, 0, 84);
  }
}

}  // namespace
}  // namespace test
