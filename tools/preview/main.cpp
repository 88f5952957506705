// zuba-preview draws the art of the compiled data files for people to look at, with the game's own drawing on
// the virtual PC: every sprite frame with its number, every printable glyph with its advance width, and the
// game's texts in their colours. Each page is the game's 160 by 100 picture as the display shows it; the pages
// stand side by side, two a row, in one PPM image.
//   zuba-preview DATA_DIR OUTPUT.ppm
// The title screen, with the maze and the score panel, is the game's own to show:
//   zuba --video=none --dir=DATA_DIR --screenshot=700:title.png

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/ghosts.h"
#include "pc/display.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "video/data_files.h"
#include "video/display_mode.h"
#include "video/picture.h"
#include "video/screen.h"
#include "video/text.h"
#include "video/video_backend.h"

namespace {

using pc::PictureGrid;

// A game pixel is near 5 by 6 on a 4:3 monitor.
constexpr int SCALE_X = 5;
constexpr int SCALE_Y = 6;
constexpr int PAGE_WIDTH = PictureGrid::kWidth * SCALE_X;
constexpr int PAGE_HEIGHT = PictureGrid::kHeight * SCALE_Y;
constexpr int PAGES_ACROSS = 2;
constexpr int GAP = 20;               // sheet pixels around the pages
constexpr uint32_t PAPER = 0x303040;  // between the pages, so that black shows as black

constexpr uint8_t LABEL = 7;       // of the frame numbers
constexpr uint8_t WIDTH_MARK = 8;  // of the line under a glyph

// Frames in cells of 16 by 16 pixels, 10 a row: each is drawn at an even and at an odd x, so that both of its
// forms show, with its number below.
constexpr int FRAME_CELL = 16;
constexpr int FRAMES_ACROSS = 10;
constexpr int FRAMES_A_PAGE = 60;

void DrawFrames(int first, int end) {
  for (int frame = first; frame < end; ++frame) {
    const int left = (frame - first) % FRAMES_ACROSS * FRAME_CELL;
    const int top = (frame - first) / FRAMES_ACROSS * FRAME_CELL + 2;
    const auto number = static_cast<uint8_t>(frame);
    PutSpriteImage(static_cast<uint8_t>(left + 2), static_cast<uint8_t>(top), spritesFile.data, number);
    PutSpriteImage(static_cast<uint8_t>(left + 9), static_cast<uint8_t>(top), spritesFile.data, number);
    DrawTextCentred(static_cast<uint8_t>(left + 8), static_cast<uint8_t>(top + 7), std::to_string(frame), LABEL,
                    gameFont);
  }
}

// The printable characters in cells of 10 by 9 pixels, 16 a row, each at an odd x, where a glyph has the fewest
// columns, with a line under it as long as its advance; then the digits as numbers draw them, and the ghost list
// of the title.
void DrawGlyphs() {
  constexpr int FIRST = 32;
  constexpr int LAST = 126;
  for (int character = FIRST; character <= LAST; ++character) {
    const int left = (character - FIRST) % 16 * 10;
    const int top = (character - FIRST) / 16 * 9 + 1;
    const auto c = static_cast<uint8_t>(character);
    DrawGlyph(static_cast<uint8_t>(left + 1), static_cast<uint8_t>(top), c, 15, gameFont);
    if (const uint8_t width = gameFont.Width(c); width > 0) {
      FillBox(static_cast<int16_t>(left + 1), static_cast<int16_t>(top + 6), static_cast<int16_t>(left + width),
              static_cast<int16_t>(top + 6), WIDTH_MARK);
    }
  }
  DrawNumberPadded(1, 57, 1234567, 3, gameFont);
  DrawNumber(41, 57, 89, 3, gameFont);
  for (size_t k = 0; k < GHOST_PROFILES.size(); ++k) {
    const GhostProfile& ghost = GHOST_PROFILES[k];
    const auto y = static_cast<uint8_t>(66 + 6 * k);
    DrawText(1, y, ghost.name, static_cast<uint8_t>(ghost.colour | 8), gameFont);
    DrawText(30, y, ghost.nickname, ghost.colour, gameFont);
  }
}

// What the game writes on its title, its score panel and in play, in its colours, split into lines as it is.
void DrawGameTexts() {
  constexpr std::array<std::pair<std::string_view, uint8_t>, 14> LINES{{
      {"\\AENTER\\7 TO PLAY   \\2ESC\\7 TO EXIT", 7},
      {"10 POINTS   50 POINTS", 7},
      {"S\\FO\\7UND \\AON   \\7S\\FO\\7UND \\4OFF", 7},
      {"HIGH SCORES   LAST SCORE", 11},
      {"\\EEXCELLENT! \\BYOU HAVE THE HIGH SCORE!", 7},
      {"\\FENTER YOUR INITIALS   E_G\\9_", 7},
      {"HIGH SCORE   YOUR SCORE", 7},
      {"READY!   GAME OVER", 14},
      {"\\EJOYSTICK CALIBRATION", 7},
      {"CENTER STICK AND PRESS", 7},
      {"\\FBUTTON\\7 OR \\FSPACEBAR", 7},
      {"TO CALIBRATE", 7},
      {"OR \\FESC\\7 TO CANCEL AND", 7},
      {"DISABLE JOYSTICK", 7},
  }};
  uint8_t y = 1;
  for (const auto& [text, colour] : LINES) {
    DrawText(1, y, text, colour, gameFont);
    y = static_cast<uint8_t>(y + 6);  // as far apart as the lines of the score panel
  }
}

// The pages, drawn one after another on the screen and each taken as the display shows it.
std::vector<PictureGrid> DrawPages() {
  std::vector<std::function<void()>> pages;
  const int frames = spritesFile.size / SPRITE_IMAGE_SIZE;
  for (int first = 0; first < frames; first += FRAMES_A_PAGE) {
    pages.emplace_back([first, frames] { DrawFrames(first, std::min(first + FRAMES_A_PAGE, frames)); });
  }
  pages.emplace_back(DrawGlyphs);
  pages.emplace_back(DrawGameTexts);
  std::vector<PictureGrid> grids(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    ClearScreen(0);
    pages[i]();
    pc::Current().display().RenderGrid(grids[i]);
  }
  return grids;
}

std::string Ppm(const std::vector<PictureGrid>& pages) {
  const int across = std::min<int>(PAGES_ACROSS, static_cast<int>(pages.size()));
  const int down = (static_cast<int>(pages.size()) + PAGES_ACROSS - 1) / PAGES_ACROSS;
  const int width = GAP + across * (PAGE_WIDTH + GAP);
  const int height = GAP + down * (PAGE_HEIGHT + GAP);
  std::vector<uint32_t> sheet(static_cast<size_t>(width * height), PAPER);
  for (size_t page = 0; page < pages.size(); ++page) {
    const int left = GAP + static_cast<int>(page) % PAGES_ACROSS * (PAGE_WIDTH + GAP);
    const int top = GAP + static_cast<int>(page) / PAGES_ACROSS * (PAGE_HEIGHT + GAP);
    for (int y = 0; y < PAGE_HEIGHT; ++y) {
      for (int x = 0; x < PAGE_WIDTH; ++x) {
        const uint8_t colour = pages[page].colours[static_cast<size_t>(y / SCALE_Y * PictureGrid::kWidth + x / SCALE_X)];
        sheet[static_cast<size_t>((top + y) * width + left + x)] = pages[page].palette[colour];
      }
    }
  }
  std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (const uint32_t rgb : sheet) {
    ppm.push_back(static_cast<char>(rgb >> 16));
    ppm.push_back(static_cast<char>(rgb >> 8 & 0xFF));
    ppm.push_back(static_cast<char>(rgb & 0xFF));
  }
  return ppm;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: zuba-preview DATA_DIR OUTPUT.ppm\n", stderr);
    return 64;
  }
  // The console says what went wrong, should the program end with a run-time error.
  std::string console;
  pc::MachineOptions options;
  options.directory = argv[1];
  options.console = [&console](std::string_view text) {
    console += text;
    return text.size();
  };
  pc::Machine machine(std::move(options));
  std::vector<PictureGrid> pages;
  const int code = pc::RunProgram([&pages] {
    InitVideo();
    LoadDataFile("SPRITES", spritesFile);
    gameFont = LoadFont("FONTS");
    EnterGraphics();
    pages = DrawPages();
    LeaveGraphics();
  });
  if (code != 0) {
    std::fprintf(stderr, "zuba-preview: cannot draw the art of %s\n%s", argv[1], console.c_str());
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << Ppm(pages);
  if (!out.flush()) {
    std::fprintf(stderr, "zuba-preview: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
