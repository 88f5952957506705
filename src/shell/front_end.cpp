/*
 * Runs the title screen and starts games from it. RunFrontEnd loops until ESC: when enough ticks
 * have come it steps a frame counter of 0 to 31 and TitleFrame draws what is due on that frame,
 * and on every pass it also looks for a key or a joystick button. PlayGame draws the whole title
 * anew after RunGame returns, so its score panel shows the table as it then stands. PlayOnScreen
 * wraps this in the picture mode and settles the joystick flags in gameState before the loop reads
 * them.
 */
#include "shell/front_end.h"

#include <array>
#include <string_view>

#include "game/game_keys.h"
#include "game/game_loop.h"
#include "game/ghosts.h"
#include "game/maze.h"
#include "game/status_display.h"
#include "services/joystick.h"
#include "services/keyboard.h"
#include "services/switches.h"
#include "services/timer.h"
#include "shell/high_scores.h"
#include "shell/joystick_calibration.h"
#include "sound/sound_backend.h"
#include "sound/sound_toggle.h"
#include "state/game_state.h"
#include "video/data_files.h"
#include "video/display_mode.h"
#include "video/maze_data.h"
#include "video/picture.h"
#include "video/screen_parts.h"
#include "video/screen.h"
#include "video/sprites.h"
#include "video/text.h"
#include "video/video_backend.h"

namespace {

constexpr std::array<PlacedText, 4> TITLE_TEXTS{{
    {107, 73, "10 POINTS"},
    {107, 79, "50 POINTS"},
    {98, 15, "ENTER TO PLAY"},
    {103, 21, "ESC TO EXIT"},
}};

constexpr std::array<uint8_t, 3> MARQUEE_COLOURS{15, 12, 4};

constexpr uint8_t LOGO_PLAYER_FRAME = 80;

void UpdateMarquee(uint16_t& marqueePhase) {
  // The colour index runs on from the first loop into the second. After 71 pixels it has moved by
  // 71 % 3 = 2, so from phase 0 the sides start at colour 2, and the order of colours goes on
  // unbroken from each line into the side that follows it.
  uint16_t ci = marqueePhase;
  for (int i = 0; i <= 70; ++i) {
    PutPixel(static_cast<uint8_t>(87 + i), 29, MARQUEE_COLOURS[ci]);
    PutPixel(static_cast<uint8_t>(157 - i), 60, MARQUEE_COLOURS[ci]);
    ci = (ci + 1) % 3;
  }
  for (int i = 1; i <= 31; ++i) {
    PutPixel(87, static_cast<uint8_t>(60 - i), MARQUEE_COLOURS[ci]);
    PutPixel(157, static_cast<uint8_t>(29 + i), MARQUEE_COLOURS[ci]);
    ci = (ci + 1) % 3;
  }
  // One step of the phase gives a pixel the colour its successor had, so the pattern creeps back
  // along the lines from call to call.
  marqueePhase = (marqueePhase + 1) % 3;
}

// Switches each ghost between the first two images of its run of 8. Ghost 2 on frame 16 gets image
// 8 * 2 + 1 = 17 at y 32 + 14 = 46, the row where DrawTitleScreen wrote its name.
void AnimateGhosts(uint8_t frame) {
  for (uint8_t k = 0; k < 4; ++k) {
    const auto y = static_cast<uint8_t>(32 + 7 * k);
    RestoreBlock(90, y);
    DrawSpriteImage(90, y, spritesFile.data, static_cast<uint8_t>(8 * k + (frame == 0 ? 0 : 1)));
    ShowSpriteBlock(89, y);
  }
}

// One frame of the title's animation, by the frame counter.
void TitleFrame(uint8_t frame, uint16_t& marqueePhase) {
  if (frame == 0 || frame == 16) AnimateGhosts(frame);
  switch (frame) {
    case 0:
    case 8:
    case 16:
    case 24:
      UpdateMarquee(marqueePhase);
      break;
    case 2:
    case 10:
    case 18:
    case 26:
      // Must come first: it steps energizerPhase, which the two tests after it read.
      BlinkTitleEnergizers();
      // The energizer of the legend blinks with the maze's.
      if (gameState.energizerPhase == 0) FillBox(101, 80, 103, 82, 0);
      if (gameState.energizerPhase == 3) PutTile(101, 80, tilesFile.data, ENERGIZER_TILE);
      break;
    case 12:
      DrawText(98, 15, "ENTER", 10, gameFont);
      DrawText(103, 21, "ESC", 2, gameFont);
      break;
    case 28:
      DrawText(98, 15, "ENTER", 2, gameFont);
      DrawText(103, 21, "ESC", 10, gameFont);
      break;
    default:
      break;
  }
}

// A game, and the title screen again after it.
void PlayGame() {
  RunGame([] { RecordScore(highScores); });
  DrawTitleScreen();
}

}  // namespace

void PlayOnScreen() {
  EnterGraphics();
  gameState.joystickPresent = HasSwitch("/joy");
  SetJoystickCalibration(CalibrateJoystick);
  if (gameState.joystickPresent) {
    // CalibrateJoystick draws over what is there, so the screen has to be cleared here.
    ClearScreen(1);
    gameState.joystickOn = CalibrateJoystick(79);
  }
  RunFrontEnd();
  LeaveGraphics();
}

void RunFrontEnd() {
  for (const EnergizerSpot& spot : ENERGIZER_SPOTS) {
    AddRefreshSpot(static_cast<uint8_t>(spot.x), static_cast<uint8_t>(spot.y));
  }
  gameState.score = 0;
  gameState.soundOn = true;
  DrawTitleScreen();
  // Drops the ticks counted while the title was being drawn, which would otherwise come out as a
  // burst of frames.
  TickCount = 0;
  uint8_t frame = 0;
  uint16_t marqueePhase = 0;
  uint8_t lastKey = 255;
  while (lastKey != ESC) {
    if (TakeTicks(gameState.ticksPerFrame)) {
      frame = (frame + 1) & 31;
      TitleFrame(frame, marqueePhase);
    }
    if (KeyWaiting()) {
      lastKey = ReadKeyRaw();
      if (lastKey == ENTER) {
        // lastKey is still ENTER when the game returns, so this loop goes on whatever was pressed
        // in play.
        PlayGame();
      } else {
        ToggleSoundOnKey(lastKey);
      }
    } else if (gameState.joystickOn && (JoystickButtonDown(0) || JoystickButtonDown(1))) {
      PlayGame();
    }
  }
  SilenceAllVoices();
  FlushKeys();
}

void DrawTitleScreen() {
  gameState.level = 0;
  gameState.lives = 3;
  TickCount = 0;
  ClearScreen(0);
  DrawMaze();
  DrawLives();
  // One loop serves rows of different lengths: 8 images from number 56, 6 columns for each half of
  // the logo, 4 ghosts, and the 4 texts on passes 1 to 4, hence the index i - 1 there.
  for (uint8_t i = 0; i < 8; ++i) {
    PutSpriteImage(static_cast<uint8_t>(37 + 6 * i), 94, spritesFile.data, static_cast<uint8_t>(56 + i));
    if (i < 6) {
      const auto logoTop = static_cast<uint8_t>(96 + i);
      const auto logoBottom = static_cast<uint8_t>(102 + i);
      PutSpriteImage(static_cast<uint8_t>(91 + 5 * i), 3, spritesFile.data, logoTop);
      PutSpriteImage(static_cast<uint8_t>(91 + 5 * i), 8, spritesFile.data, logoBottom);
      PutSpriteImage(static_cast<uint8_t>(127 + 5 * i), 3, spritesFile.data, logoTop);
      PutSpriteImage(static_cast<uint8_t>(127 + 5 * i), 8, spritesFile.data, logoBottom);
    }
    if (i < 4) {
      const GhostProfile& ghost = GHOST_PROFILES[i];
      const auto y = static_cast<uint8_t>(32 + 7 * i);
      // Bit 3 is the intensity bit, so the name is the bright form of the nickname's colour: 4
      // would give 12.
      DrawText(98, y, ghost.name, ghost.colour | 8, gameFont);
      DrawText(127, y, ghost.nickname, ghost.colour, gameFont);
    }
    if (i >= 1 && i <= 4) {
      const PlacedText& title = TITLE_TEXTS[i - 1];
      DrawText(title.x, title.y, title.text, 7, gameFont);
    }
  }
  PutSpriteImage(120, 7, spritesFile.data, LOGO_PLAYER_FRAME);
  PutTile(101, 74, tilesFile.data, DOT_TILE);
  DrawSoundLabel();
  DrawScorePanel();
}

void BlinkTitleEnergizers() {
  // The phase runs 0 to 5; 0 wipes the energizers, 3 draws them, and the others leave the screen
  // alone. TitleFrame calls this every 8 frames, so each state lasts 24.
  gameState.energizerPhase = (gameState.energizerPhase + 1) % 6;
  for (const EnergizerSpot& spot : ENERGIZER_SPOTS) {
    const auto x = static_cast<uint8_t>(spot.x);
    const auto y = static_cast<uint8_t>(spot.y);
    if (gameState.energizerPhase == 0) FillBox(x, y, static_cast<int16_t>(x + 2), static_cast<int16_t>(y + 2), 0);
    if (gameState.energizerPhase == 3) PutTile(x, y, tilesFile.data, ENERGIZER_TILE);
  }
}

void DrawScorePanel() {
  DrawPanelFrame();
  DrawText(23, 18, "HIGH", 11, gameFont);
  DrawText(40, 18, "SCORES", 11, gameFont);
  DrawTextCentred(43, 57, "LAST SCORE", 11, gameFont);
  for (size_t i = 0; i < highScores.entries.size(); ++i) {
    const HighScoreEntry& entry = highScores.entries[i];
    const auto y = static_cast<uint8_t>(25 + 6 * i);
    // A built-in entry stays 9 even in first place. An earned best is 15 with its initials in 14,
    // and the other earned ones are 7 throughout.
    uint8_t colour = entry.isDefault != 0 ? 9 : i == 0 ? 15 : 7;
    DrawText(19, y, FormatScore(entry.points), colour, gameFont);
    if (colour == 15) colour = 14;
    DrawTextCentred(60, y, entry.Initials(), colour, gameFont);
  }
  DrawTextCentred(43, 64, FormatScore(highScores.lastScore), 3, gameFont);
}

std::string FormatScore(int32_t value) {
  std::string text;
  // Takes the digits from the left: 80000 gives "00080000", and 123456789 gives "23456789" because
  // 12 % 10 is 2. The value must not be negative, or the characters would fall below '0'.
  for (int32_t divisor = 10'000'000; divisor > 0; divisor /= 10) text += static_cast<char>('0' + value / divisor % 10);
  return text;
}
