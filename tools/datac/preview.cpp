/*
 * Draws four sample pictures from the compiled data files and joins them into one PPM image.
 * Title, Play, Frames and Font each return a Screen of 4-bit colour numbers, drawn at game
 * resolution. RenderPreview needs all four before it can size the Sheet, because its height
 * follows from the heights of the frame table and the font table. Sheet::Paste then enlarges each
 * picture and turns colour numbers into RGB, and Sheet::Ppm writes out the result. Within a
 * picture the order of the draw calls matters: later ones cover earlier ones.
 */
#include "datac/preview.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "datac/maze.h"
#include "datac/screen.h"
#include "game/ghosts.h"

namespace datac {
namespace {

constexpr int GAME_WIDTH = 160;
constexpr int GAME_HEIGHT = 100;
constexpr int SCALE_X = 5;
constexpr int SCALE_Y = 6;
constexpr int GAP = 4;  // game pixels between the parts of the sheet

// The standard 16-colour palette.
constexpr std::array<uint32_t, 16> RGB{0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr uint32_t PAPER = 0x303040;  // around the parts, so that black shows as black

class Sheet {
 public:
  Sheet(int width, int height) : width_(width), height_(height), rgb_(static_cast<size_t>(width * height), PAPER) {}
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Goes over the enlarged pixels and divides back to find the game pixel: x 0 to 4 read column 0,
  // x 5 to 9 column 1. What sticks out on the right or below is cut off; left and top must not be
  // negative. The colour number can index RGB directly, since Screen stores no more than its low 4
  // bits.
  void Paste(const Screen& screen, int left, int top) {
    for (int y = 0; y < screen.Height() * SCALE_Y; ++y) {
      for (int x = 0; x < screen.Width() * SCALE_X; ++x) {
        const int sx = left + x;
        const int sy = top + y;
        if (sx < width_ && sy < height_)
          rgb_[static_cast<size_t>(sy * width_ + sx)] = RGB[screen.At(x / SCALE_X, y / SCALE_Y)];
      }
    }
  }

  std::string Ppm() const {
    std::string ppm = "P6\n" + std::to_string(width_) + " " + std::to_string(height_) + "\n255\n";
    for (const uint32_t rgb : rgb_) {
      // Red, green, blue, a byte each, as P6 with a maximum of 255 wants them. The colours have
      // nothing above bit 23, so the first shift needs no mask.
      ppm.push_back(static_cast<char>(rgb >> 16));
      ppm.push_back(static_cast<char>(rgb >> 8 & 0xFF));
      ppm.push_back(static_cast<char>(rgb & 0xFF));
    }
    return ppm;
  }

 private:
  int width_;
  int height_;
  std::vector<uint32_t> rgb_;
};

// The maze as the game draws it: a cell's tile at (1 + 3 * column, 3 * row).
void DrawMaze(Screen& screen, const GameData& data) {
  const std::vector<uint8_t> codes = DecodeMap(data.map);
  // A map with too few codes leaves the remaining cells black, and codes beyond the 868 cells are
  // ignored.
  for (size_t cell = 0; cell < codes.size() && cell < MAZE_CELLS; ++cell) {
    const int column = static_cast<int>(cell) % MAZE_COLUMNS;
    const int row = static_cast<int>(cell) / MAZE_COLUMNS;
    // The last column starts at x 82 and the last row at y 90, so the maze ends at pixel (84, 92)
    // and leaves the line from y 94 free for lives, icons and the sound label.
    screen.DrawTile(1 + 3 * column, 3 * row, data.tiles, codes[cell]);
  }
}

// The high-score panel's form of a score: 8 digits with leading zeros.
std::string EightDigits(int32_t value) {
  std::string digits = std::to_string(value);
  // The value must print in at most 8 characters, or the unsigned subtraction wraps around. 5000
  // gets four zeros and becomes 00005000.
  return std::string(8 - digits.size(), '0') + digits;
}

void DrawLives(Screen& screen, const GameData& data, int spare) {
  for (int i = 0; i < spare; ++i) screen.DrawSprite(2 + 6 * i, 94, data.sprites, 76);
}

void DrawSoundLabel(Screen& screen, const GameData& data) {
  // An escape takes one hex digit, so \F colours just the O in 15 and \7 goes back to 7 for the
  // rest.
  screen.DrawText(107, 94, "S\\FO\\7UND", 7, data.font);
  screen.DrawText(129, 94, "ON", 10, data.font);
}

// The title screen, with the default high scores and the words ENTER and ESC lit as at frame 12.
Screen Title(const GameData& data) {
  Screen screen(GAME_WIDTH, GAME_HEIGHT);
  DrawMaze(screen, data);
  DrawLives(screen, data, 2);
  for (int i = 0; i < 8; ++i) screen.DrawSprite(37 + 6 * i, 94, data.sprites, 56 + i);
  // The logo is two strips of six frames, 96-101 above 102-107. Steps of 5 pixels, the width of a
  // sprite, join them without a gap, and the whole is drawn twice, at x 91 and x 127.
  for (int i = 0; i < 6; ++i) {
    for (const int left : {91, 127}) {
      screen.DrawSprite(left + 5 * i, 3, data.sprites, 96 + i);
      screen.DrawSprite(left + 5 * i, 8, data.sprites, 102 + i);
    }
  }
  screen.DrawSprite(120, 7, data.sprites, 80);
  for (int k = 0; k < 4; ++k) {
    const GhostProfile& ghost = GHOST_PROFILES[static_cast<size_t>(k)];
    // Each ghost has a block of 8 frames, so ghost 2 starts at frame 16. Play picks from the same
    // blocks by direction.
    screen.DrawSprite(90, 32 + 7 * k, data.sprites, 8 * k);
    // Setting bit 3 selects the bright partner of the ghost's colour in the palette, for example 4
    // becomes 12.
    screen.DrawText(98, 32 + 7 * k, ghost.name, ghost.colour | 8, data.font);
    screen.DrawText(127, 32 + 7 * k, ghost.nickname, ghost.colour, data.font);
  }
  constexpr std::array<uint8_t, 3> MARQUEE{15, 12, 4};
  // The top edge runs left to right and the bottom edge right to left, both counting their colours
  // from 0.
  for (int i = 0; i <= 70; ++i) {
    screen.PutPixel(87 + i, 29, MARQUEE[static_cast<size_t>(i % 3)]);
    screen.PutPixel(157 - i, 60, MARQUEE[static_cast<size_t>(i % 3)]);
  }
  // The sides carry the count on from 70, where the top and bottom edges ended: the right one
  // downwards, the left one upwards. Their last pixels land on the corners (157, 60) and (87, 29)
  // and change them from 15 to 4.
  for (int i = 1; i <= 31; ++i) {
    screen.PutPixel(87, 60 - i, MARQUEE[static_cast<size_t>((70 + i) % 3)]);
    screen.PutPixel(157, 29 + i, MARQUEE[static_cast<size_t>((70 + i) % 3)]);
  }
  screen.DrawText(107, 73, "10 POINTS", 7, data.font);
  screen.DrawText(107, 79, "50 POINTS", 7, data.font);
  screen.DrawText(98, 15, "ENTER TO PLAY", 7, data.font);
  screen.DrawText(103, 21, "ESC TO EXIT", 7, data.font);
  // Drawn over the same letters at the same place, so that just their colour changes. This has to
  // come after the full lines, which would otherwise paint the words back to 7.
  screen.DrawText(98, 15, "ENTER", 10, data.font);
  screen.DrawText(103, 21, "ESC", 2, data.font);
  screen.DrawTile(101, 74, data.tiles, DOT_TILE);
  screen.DrawTile(101, 80, data.tiles, ENERGIZER_TILE);
  DrawSoundLabel(screen, data);

  // The score panel covers the middle of the maze, so it must follow DrawMaze. Blacking out the
  // four corner pixels of the frame makes it look rounded.
  screen.FrameBox(16, 14, 69, 72, 9);
  screen.FillBox(17, 15, 68, 71, 1);
  for (const auto& [x, y] : {std::pair{16, 14}, {16, 72}, {69, 14}, {69, 72}}) screen.PutPixel(x, y, 0);
  screen.DrawText(23, 18, "HIGH", 11, data.font);
  screen.DrawText(40, 18, "SCORES", 11, data.font);
  screen.DrawTextCentred(43, 57, "LAST SCORE", 11, data.font);
  constexpr std::array<std::string_view, 5> INITIALS{"COR", "VAN", "E_G", "ADG", "ETS"};
  for (int i = 0; i < 5; ++i) {
    const int y = 25 + 6 * i;
    // Halving 80000 at each step gives 80000, 40000, 20000, 10000 and 5000.
    screen.DrawText(19, y, EightDigits(80000 >> i), 9, data.font);
    screen.DrawTextCentred(60, y, INITIALS[static_cast<size_t>(i)], 9, data.font);
  }
  screen.DrawTextCentred(43, 64, EightDigits(0), 3, data.font);
  return screen;
}

// A game in play, with every actor at its start and the bonus item showing.
Screen Play(const GameData& data) {
  Screen screen(GAME_WIDTH, GAME_HEIGHT);
  DrawMaze(screen, data);
  for (int k = 0; k < 4; ++k) {
    const GhostProfile& ghost = GHOST_PROFILES[static_cast<size_t>(k)];
    // Two frames per direction within the ghost's block of 8: ghost 1 with direction 3 is frame 8
    // + 6 = 14.
    screen.DrawSprite(ghost.startX, ghost.startY, data.sprites, 8 * k + 2 * ghost.startDirection);
  }
  screen.DrawSprite(40, 68, data.sprites, 76);
  screen.DrawSprite(40, 50, data.sprites, 61);
  screen.DrawText(104, 12, "HIGH SCORE", 7, data.font);
  screen.DrawNumberPadded(108, 18, 80000, 3, data.font);
  screen.DrawText(104, 30, "YOUR SCORE", 7, data.font);
  screen.DrawNumberPadded(108, 36, 1234560, 3, data.font);
  DrawLives(screen, data, 4);
  // Frames 63 down to 56 from right to left, which gives the same order as on the title but one
  // pixel further left. These x are even and the title's are odd, so the two screens show both
  // forms of each icon.
  for (int i = 0; i < 8; ++i) screen.DrawSprite(78 - 6 * i, 94, data.sprites, 63 - i);  // the level icons
  DrawSoundLabel(screen, data);
  return screen;
}

// Every frame with its number, 18 a row, at alternating even and odd x so that both forms show.
Screen Frames(const GameData& data) {
  constexpr int PER_ROW = 18;
  constexpr int CELL_WIDTH = 14;
  constexpr int CELL_HEIGHT = 14;
  constexpr int FRAMES = 108;
  // The row count is rounded up, so a last row that is not full would still get its space; 108
  // frames fill exactly 6 rows.
  Screen screen(PER_ROW * CELL_WIDTH, (FRAMES + PER_ROW - 1) / PER_ROW * CELL_HEIGHT);
  for (int frame = 0; frame < FRAMES; ++frame) {
    const int left = frame % PER_ROW * CELL_WIDTH;
    const int top = frame / PER_ROW * CELL_HEIGHT;
    screen.FillBox(left + 2, top + 1, left + 11, top + 7, 0);
    // left is a multiple of 14 and therefore even, so the frame number alone decides the parity of
    // x.
    screen.DrawSprite(left + 4 + frame % 2, top + 2, data.sprites, frame);
    screen.DrawTextCentred(left + 7, top + 8, std::to_string(frame), 8, data.font);
  }
  return screen;
}

// Every printable character, then the texts of the game in their colours.
Screen Font(const GameData& data) {
  constexpr std::array<std::pair<std::string_view, uint8_t>, 10> TEXTS{{
      {"\\EEXCELLENT! \\BYOU HAVE THE HIGH SCORE!", 7},
      {"\\FENTER YOUR INITIALS  E_G\\9_", 7},
      {"READY!   GAME OVER", 14},
      {"\\EJOYSTICK CALIBRATION", 7},
      {"CENTER STICK AND PRESS", 7},
      {"\\FBUTTON\\7 OR \\FSPACEBAR\\7 TO CALIBRATE", 7},
      {"OR \\FESC\\7 TO CANCEL AND DISABLE JOYSTICK", 7},
      {"STINKY HOUND KINKY HUNTER", 12},
      {"HINKY SCHIZO BLAINE ELUSIVE", 11},
      {"0123456789 THE QUICK BROWN FOX", 15},
  }};
  constexpr int PER_ROW = 32;
  constexpr int CELL = 8;
  Screen screen(PER_ROW * CELL, 3 * CELL + 2 + static_cast<int>(TEXTS.size()) * 7);
  for (int character = 32; character < 128; ++character) {
    const int left = (character - 32) % PER_ROW * CELL;
    const int top = (character - 32) / PER_ROW * CELL;
    // The size is compared as a signed number: for a font shorter than 1024 bytes the difference
    // is negative and the width becomes 0, which makes the box below empty.
    const uint8_t width = character < static_cast<int>(data.font.size()) - 1024
                              ? static_cast<uint8_t>(data.font[static_cast<size_t>(1024 + character)])
                              : 0;
    screen.FillBox(left + 1, top + 6, left + width, top + 6, 8);  // the advance width, under the glyph
    // x is odd here, so the glyph's first column falls on left + 1, right above the start of the
    // width bar, and its eighth column is not shown.
    screen.DrawGlyph(left + 1, top, static_cast<uint8_t>(character), 15, data.font);
  }
  for (size_t i = 0; i < TEXTS.size(); ++i) {
    screen.DrawText(1, 3 * CELL + 2 + static_cast<int>(i) * 7, TEXTS[i].first, TEXTS[i].second, data.font);
  }
  return screen;
}

}  // namespace

std::string RenderPreview(const GameData& data) {
  const Screen title = Title(data);
  const Screen play = Play(data);
  const Screen frames = Frames(data);
  const Screen font = Font(data);
  const int gapX = GAP * SCALE_X;
  const int gapY = GAP * SCALE_Y;
  // Two game screens side by side set the width, 1660 pixels. The frame table (1260) and the font
  // table (1280) are narrower and fit below them.
  const int width = gapX * 3 + 2 * GAME_WIDTH * SCALE_X;
  const int height = gapY * 4 + GAME_HEIGHT * SCALE_Y + frames.Height() * SCALE_Y + font.Height() * SCALE_Y;
  Sheet sheet(width, height);
  sheet.Paste(title, gapX, gapY);
  sheet.Paste(play, 2 * gapX + GAME_WIDTH * SCALE_X, gapY);
  const int framesTop = 2 * gapY + GAME_HEIGHT * SCALE_Y;
  sheet.Paste(frames, gapX, framesTop);
  sheet.Paste(font, gapX, framesTop + frames.Height() * SCALE_Y + gapY);
  return sheet.Ppm();
}

}  // namespace datac
