/*
 * Keeps the score and draws what stands around the maze. Points come in through AddScore, which
 * also raises the high score and hands out lives; ShowPoints adds its points there first, then
 * draws them and stays in PointsSound until the sound or the wait is over.
 */
#include "game/status_display.h"

#include <algorithm>

#include "game/frames.h"
#include "game/game_keys.h"
#include "game/level_table.h"
#include "services/timer.h"
#include "sound/sound_backend.h"
#include "state/game_state.h"
#include "video/data_files.h"
#include "video/screen_parts.h"
#include "video/screen.h"
#include "video/text.h"

namespace {

constexpr uint8_t LIFE_FRAME = 76;  // the player facing left
constexpr uint16_t MAX_LIVES = 5;
constexpr uint8_t SCORE_COLOUR = 3;

}  // namespace

void AddScore(int32_t points) {
  const int32_t old = gameState.score;
  gameState.score += points;
  DrawNumberPadded(108, 36, gameState.score, SCORE_COLOUR, gameFont);
  if (gameState.score > gameState.highScore) {
    gameState.highScore = gameState.score;
    DrawNumberPadded(108, 18, gameState.highScore, SCORE_COLOUR, gameFont);
  }
  // The last four digits fall when a multiple of 10000 is passed: from 9990 to 10010 they go from
  // 9990 to 10. This holds for fewer than 10000 points a call.
  if (old % 10000 > gameState.score % 10000) {
    if (gameState.lives < MAX_LIVES) {
      ++gameState.lives;
      gameState.lifeSoundLeft = 90;
    }
    DrawLives();
  }
}

void DrawLives() {
  uint8_t x = 2;
  for (int spare = 1; spare < gameState.lives; ++spare) {
    PutSpriteImage(x, 94, spritesFile.data, LIFE_FRAME);
    x = static_cast<uint8_t>(x + 6);
  }
  // Clears the rest of the row, so that the picture of a lost life goes.
  FillBox(x, 94, 26, 99, 0);
}

void DrawStatus() {
  DrawText(104, 12, "HIGH SCORE", 7, gameFont);
  DrawText(104, 30, "YOUR SCORE", 7, gameFont);
  DrawNumberPadded(108, 36, gameState.score, SCORE_COLOUR, gameFont);
  DrawNumberPadded(108, 18, gameState.highScore, SCORE_COLOUR, gameFont);
  // The level icons: the current level's item rightmost, up to eight earlier ones to its left.
  uint8_t x = 78;
  uint16_t level = gameState.level;
  // Level 3 draws three icons, for levels 3, 2 and 1, at x = 78, 72 and 66.
  for (int n = std::min<int>(gameState.level, 9); n > 0; --n) {
    const uint16_t row = std::min<uint16_t>(level, LAST_LEVEL_ROW);
    PutSpriteImage(x, 94, spritesFile.data, static_cast<uint8_t>(LevelRowAt(row).bonusFrame));
    x = static_cast<uint8_t>(x - 6);
    --level;
  }
  DrawLives();
  DrawSoundLabel();
}

void ShowPoints(int16_t x, int16_t y, int16_t points) {
  AddScore(points);
  const auto tx = static_cast<int16_t>(points > 999 ? x - 4 : x - 2);
  DrawNumber(static_cast<uint8_t>(tx), static_cast<uint8_t>(y), points, 11, gameFont);
  PointsSound();
  for (int k = 0; k < 3; ++k) ShowSpriteBlock(static_cast<uint8_t>(tx + 6 * k), static_cast<uint8_t>(y));
}

void PointsSound() {
  if (!gameState.soundOn) {
    WaitFrames(90);
    return;
  }
  SilenceAllVoices();
  TickCount = 0;
  // From 110 in steps of 25 the sweep takes 66 steps, the last at 1735.
  for (uint16_t f = 110; f < 1760;) {
    if (TakeTicks(gameState.ticksPerFrame)) {
      SetVoice(0, f, 15, 0);
      f = static_cast<uint16_t>(f + 25);
    }
    HandleGameKey();
  }
}
