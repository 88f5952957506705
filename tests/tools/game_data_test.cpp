// The data files as the build makes them, drawn and measured by the game's own code on the virtual PC.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datac/maze.h"
#include "datac/tiles.h"
#include "game/maze.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "support/machine_fixture.h"
#include "video/data_files.h"
#include "video/picture.h"
#include "video/screen.h"
#include "video/sprites.h"
#include "video/text.h"
#include "video/video_backend.h"

namespace test {
namespace {

constexpr int BEHIND = 8;  // what shows through where an image is transparent

// The pixels around one image: 8 columns from two left of it, 5 rows from its top.
using Patch = std::array<std::array<int, 8>, 5>;
using TilePixels = std::array<int, 9>;

// A VGA machine with the compiled data files in its DOS directory, which a test loads inside Run as the
// program's start-up does.
class GameData : public MachineTest {
 protected:
  void SetUp() override {
    Boot();
    for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) dir.CopyFrom(entry.path());
  }

  void LoadFiles() {
    LoadDataFile("MAP", map);
    LoadDataFile("MAPTILES", tiles);
    LoadDataFile("SPRITES", sprites);
    font = LoadFont("FONTS");
  }

  // Runs `check` as a program that has loaded the files, with its picture buffers, on a cleared screen.
  void WithData(const std::function<void()>& check) {
    const int code = Run([&] {
      LoadFiles();
      AllocatePixelBuffers();
      ClearScreen(0);
      check();
    });
    ASSERT_EQ(code, 0) << console;
  }


  // The 3 by 3 pixels of the composite buffer at x, y, row after row.
  TilePixels CompositeTile(int x, int y) {
    const PixelBuffer composite = CompositeBuffer();
    TilePixels pixels{};
    for (size_t i = 0; i < pixels.size(); ++i) {
      const int column = x + static_cast<int>(i) % 3;
      const uint8_t pair = composite[(y + static_cast<int>(i) / 3) * BUFFER_ROW + column / 2];
      pixels[i] = (column & 1) == 0 ? pair & 0x0F : pair >> 4;
    }
    return pixels;
  }

  // One image put alone on the screen at 4 + x, 1, over BEHIND, as the game puts its logo and energizers.
  Patch Drawn(ImageArray images, uint8_t number, int size, int x) {
    FillBox(0, 0, 15, 7, static_cast<uint8_t>(BEHIND));
    const auto left = static_cast<uint8_t>(4 + x);
    if (size == 3) {
      PutTile(left, 1, images, number);
    } else {
      PutSpriteImage(left, 1, images, number);
    }
    Patch patch{};
    for (size_t row = 0; row < patch.size(); ++row) {
      for (size_t column = 0; column < patch[row].size(); ++column) {
        patch[row][column] = Pixel(2 + static_cast<int>(column), 1 + static_cast<int>(row));
      }
    }
    return patch;
  }

  // Both forms draw the same picture, shifted by the pixel, and nothing outside the image's own width.
  void ExpectFormsAgree(ImageArray images, uint8_t number, int size) {
    const Patch even = Drawn(images, number, size, 0);
    const Patch odd = Drawn(images, number, size, 1);
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 7; ++column) {
        const auto r = static_cast<size_t>(row);
        const auto c = static_cast<size_t>(column);
        EXPECT_EQ(even[r][c], odd[r][c + 1]) << "image " << int{number} << " row " << row << " column " << column;
        const bool outside = column < 2 || column >= 2 + size || row >= size;
        if (outside) {
          EXPECT_EQ(even[r][c], BEHIND) << "image " << int{number} << " paints beyond itself";
        }
      }
    }
  }

  DataFile map;
  DataFile tiles;
  DataFile sprites;
  Font font;
};

TEST_F(GameData, FitsTheHeapWithRoomToSpare) {
  // In the order the program takes them: the refresh spot list and the two pixel buffers at video start-up, the
  // three data files and the font, the six sprites and the title's four refresh spots.
  uint32_t spare = 0;
  ASSERT_EQ(Run([&] {
              InitVideo();
              LoadFiles();
              for (int i = 0; i < 6; ++i) AddSprite(0, 0, 0, 5, sprites);
              for (const EnergizerSpot& spot : ENERGIZER_SPOTS) {
                AddRefreshSpot(static_cast<uint8_t>(spot.x), static_cast<uint8_t>(spot.y));
              }
              spare = pc::MemAvail();
            }),
            0)
      << console;
  EXPECT_GT(map.size, 0u);
  EXPECT_EQ(tiles.size, 41u * 24) << "tiles up to the empty cell's code";
  EXPECT_EQ(sprites.size, 108u * 60);
  EXPECT_GE(spare, 1024u) << "MAP.DAT is " << map.size << " bytes";
}

TEST_F(GameData, TilesDrawTheSameAtEitherParityAndKeepToTheirCells) {
  const std::string tilesSource = [] {
    std::ifstream in(std::filesystem::path(ZUBA_ASSETS) / "tiles.txt", std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }();
  const datac::TileLegend legend = datac::CompileTiles(tilesSource).legend;
  WithData([&] {
    for (int code = 0; code < tiles.size / TILE_IMAGE_SIZE; ++code) {
      ExpectFormsAgree(tiles.data, static_cast<uint8_t>(code), 3);
    }
    const auto shows = [&](uint8_t code) {
      for (const auto& row : Drawn(tiles.data, code, 3, 0)) {
        if (std::ranges::any_of(row, [](int pixel) { return pixel != BEHIND && pixel != 0; })) return true;
      }
      return false;
    };
    EXPECT_TRUE(shows(datac::DOT_TILE));
    EXPECT_TRUE(shows(datac::ENERGIZER_TILE));
    EXPECT_FALSE(shows(datac::EMPTY_TILE));

    // The level-end flash turns every lit pixel of the walls grey or white and leaves the dots, energizers and
    // the door as they are. It works on the composite buffer, where the maze is drawn over black.
    const auto flashed = [&](uint8_t code) {
      DrawToComposite();
      FillSource(0);
      CopySourceToTarget();
      DrawTile(4, 1, tiles.data, code);
      const TilePixels before = CompositeTile(4, 1);
      WhitenMazeWalls();
      const TilePixels after = CompositeTile(4, 1);
      int lit = 0;
      int changed = 0;
      for (size_t i = 0; i < before.size(); ++i) {
        lit += before[i] != 0;
        changed += after[i] != before[i];
      }
      return std::pair{lit, changed};
    };
    const std::vector<uint8_t> cells = datac::DecodeMap(std::string(map.data.begin(), map.data.end()));
    for (const uint8_t code : std::set<uint8_t>(cells.begin(), cells.end())) {
      ASSERT_LE(code * TILE_IMAGE_SIZE + TILE_IMAGE_SIZE, tiles.size) << "tile " << int{code} << " is in MAPTILES.DAT";
      const bool wall =
          code != datac::DOT_TILE && code != datac::ENERGIZER_TILE && code != datac::EMPTY_TILE && code != legend.door;
      const auto [lit, changed] = flashed(code);
      EXPECT_EQ(changed, wall ? lit : 0) << "tile " << int{code} << " of " << lit << " lit pixels";
    }
  });
}

TEST_F(GameData, SpritesDrawTheSameAtEitherParityAndTellTheGhostsApart) {
  WithData([&] {
    const auto blank = [&](uint8_t frame) {
      for (const auto& row : Drawn(sprites.data, frame, 5, 0)) {
        if (std::ranges::any_of(row, [](int pixel) { return pixel != BEHIND; })) return false;
      }
      return true;
    };
    for (int frame = 0; frame < 108; ++frame) {
      ExpectFormsAgree(sprites.data, static_cast<uint8_t>(frame), 5);
      const bool drawn = frame < 88 || frame > 95;
      EXPECT_EQ(blank(static_cast<uint8_t>(frame)), !drawn) << "frame " << frame;
    }
    // Each ghost is a colour of its own, and none is the colour of the player or of a frightened ghost.
    const auto body = [&](uint8_t frame) {
      std::array<int, 16> counts{};
      for (const auto& row : Drawn(sprites.data, frame, 5, 0)) {
        for (const int pixel : row) {
          if (pixel != BEHIND) ++counts[static_cast<size_t>(pixel)];
        }
      }
      return std::ranges::max_element(counts) - counts.begin();
    };
    std::set<long> bodies;
    for (const uint8_t frame : {0, 8, 16, 24, 32, 40, 76}) bodies.insert(body(frame));
    EXPECT_EQ(bodies.size(), 7u) << "the four ghosts, frightened, flashing and the player";
    // Every way of looking or facing has a picture of its own.
    for (const int first : {0, 8, 16, 24, 48, 64}) {
      std::set<Patch> looks;
      const int step = first == 64 ? 4 : 2;
      for (int direction = 0; direction < 4; ++direction) {
        const int frame = first + step * direction + (first == 64 ? 1 : 0);
        looks.insert(Drawn(sprites.data, static_cast<uint8_t>(frame), 5, 0));
      }
      EXPECT_EQ(looks.size(), 4u) << "frames from " << first;
    }
  });
}

// The columns in which a text drawn by the game puts ink, and the lowest row of it.
struct Ink {
  int first = 999;
  int last = -1;
  int bottom = -1;
};

class GameTexts : public GameData {
 protected:
  Ink InkOf(std::string_view text, int x, bool centred = false) {
    ClearScreen(0);
    if (centred) {
      DrawTextCentred(static_cast<uint8_t>(x), 0, text, 15, font);
    } else {
      DrawText(static_cast<uint8_t>(x), 0, text, 15, font);
    }
    Ink ink;
    for (int row = 0; row < 8; ++row) {
      for (int column = 0; column < 160; ++column) {
        if (Pixel(column, row) == 0) continue;
        ink.first = std::min(ink.first, column);
        ink.last = std::max(ink.last, column);
        ink.bottom = row;
      }
    }
    return ink;
  }
  void ExpectWithin(std::string_view text, int x, bool centred, int left, int right) {
    const Ink ink = InkOf(text, x, centred);
    EXPECT_GE(ink.first, left) << text;
    EXPECT_LE(ink.last, right) << text;
    // Nothing is clipped: what runs past the right edge comes out on the next row, below the glyphs.
    EXPECT_LT(ink.bottom, 5) << text << " runs off the screen's edge";
  }
  // Two texts on one line with at least one clear column between them.
  void ExpectApart(std::string_view leftText, int leftX, std::string_view rightText, int rightX) {
    EXPECT_LT(InkOf(leftText, leftX).last + 1, InkOf(rightText, rightX).first) << leftText << " | " << rightText;
  }
};

TEST_F(GameTexts, AreFiveRowsHigh) {
  ASSERT_EQ(std::filesystem::file_size(dir.Path() / "FONTS.FNT"), 1152u);
  WithData([&] {
    for (int character = 33; character < 127; ++character) {
      const auto c = static_cast<uint8_t>(character);
      uint8_t ink = 0;
      for (int row = 0; row < 8; ++row) ink |= font.GlyphRow(c, row);
      EXPECT_NE(ink, 0) << "'" << static_cast<char>(character) << "' shows nothing";
      for (int row = 5; row < 8; ++row) EXPECT_EQ(font.GlyphRow(c, row), 0) << character;
    }
  });
}

TEST_F(GameTexts, FitTheirPlacesOnTheTitle) {
  WithData([&] {
    ExpectWithin("ENTER TO PLAY", 98, false, 98, 159);
    ExpectWithin("ESC TO EXIT", 103, false, 103, 159);
    // The dot and the energizer stand at x 101 to 103 in front of the points.
    ExpectWithin("10 POINTS", 107, false, 105, 159);
    ExpectWithin("50 POINTS", 107, false, 105, 159);
    // The ghost list, inside its chasing lights from x 87 to 157.
    struct Names {
      const char* name;
      const char* nickname;
    };
    for (const Names& ghost : {Names{"STINKY", "HOUND"}, Names{"KINKY", "HUNTER"}, Names{"HINKY", "SCHIZO"},
                               Names{"BLAINE", "ELUSIVE"}}) {
      ExpectApart(ghost.name, 98, ghost.nickname, 127);
      ExpectWithin(ghost.nickname, 127, false, 127, 156);
    }
    ExpectApart("S\\FO\\7UND", 107, "ON", 129);
    ExpectApart("S\\FO\\7UND", 107, "OFF", 129);
    ExpectWithin("OFF", 129, false, 129, 142);  // the sound label is cleared from 107 to 142
  });
}

TEST_F(GameTexts, FitTheHighScorePanel) {
  constexpr int LEFT = 17;  // inside the panel's frame
  constexpr int RIGHT = 68;
  WithData([&] {
    ExpectApart("HIGH", 23, "SCORES", 40);
    ExpectWithin("SCORES", 40, false, LEFT, RIGHT);
    ExpectWithin("LAST SCORE", 43, true, LEFT, RIGHT);
    ExpectWithin("88888888", 43, true, LEFT, RIGHT);
    // The widest initials anyone can type, beside the widest score.
    std::string widest = "A";
    for (const char c : std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _")) {
      if (TextWidth(std::string(1, c), font) > TextWidth(widest, font)) widest = std::string(1, c);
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
  });
}

TEST_F(GameTexts, FitTheirPlacesInPlay) {
  WithData([&] {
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
  });
}

}  // namespace
}  // namespace test
