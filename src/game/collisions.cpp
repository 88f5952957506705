/*
 * Compares the player's position with the bonus item and then with the ghosts, and plays out the
 * result: points for what is eaten, or the death sequence. That sequence blocks inside the game
 * step, with a frame loop and pauses of its own, before it takes a life and either resets the
 * actors or shows the closing text. The game loop tests gameState.lives afterwards to learn
 * whether to go on.
 */
#include "game/collisions.h"

#include <cmath>
#include <cstdlib>

#include "game/bonus_item.h"
#include "game/frames.h"
#include "game/ghosts.h"
#include "game/level_start.h"
#include "game/level_table.h"
#include "game/player.h"
#include "game/status_display.h"
#include "services/timer.h"
#include "sound/sound_backend.h"
#include "state/game_state.h"
#include "video/data_files.h"
#include "video/picture.h"
#include "video/screen.h"
#include "video/sprites.h"
#include "video/text.h"

namespace {

constexpr int DEATH_FRAMES = 120;
constexpr uint8_t FIRST_DEATH_FRAME = 80;

// Both axes must be less than 2 apart: x = 40 touches 41 but not 42.
bool Touches(const Sprite& a, const Sprite& b) { return std::abs(a.x - b.x) < 2 && std::abs(a.y - b.y) < 2; }

// The death sound's pitch for frame j of the animation: a falling wail with a vibrato, then two low knocks.
void DeathSound(int j) {
  // The base falls from 880 to 480 and the wobble is at most 220 either way, so the value never
  // drops below 260 and the unsigned cast is exact.
  if (j <= 80) {
    const auto wobble = static_cast<int32_t>(std::trunc(220.0 * std::sin(j / 1.5)));
    SetVoice(0, static_cast<uint16_t>(880 - 5 * j + wobble), 11, 0);
  } else if (j == 85 || j == 100) {
    SetVoice(0, 0, 0, 0);
  } else if (j == 90 || j == 110) {
    SetVoice(0, 55, 15, 0);
  }
}

void DeathSequence() {
  if (gameState.soundOn) SilenceAllVoices();
  HideSprites();
  const Sprite& p = *player.sprite;
  const auto x = static_cast<uint8_t>(p.x);
  const auto y = static_cast<uint8_t>(p.y);
  for (int j = 0; j < DEATH_FRAMES;) {
    if (!TakeTicks(gameState.ticksPerFrame)) continue;
    if (gameState.soundOn) DeathSound(j);
    RestoreBlock(x, y);
    DrawSpriteImage(x, y, spritesFile.data, static_cast<uint8_t>(FIRST_DEATH_FRAME + j / 15));
    ShowSpriteBlock(x, y);
    ++j;
  }
  if (gameState.soundOn) SetVoice(0, 0, 0, 0);
  WaitFrames(45);
  RestoreBlock(x, y);
  ShowSpriteBlock(x, y);
  // ESC in the points pause of this very step has already ended the game: a catch then is its end, not a life.
  if (gameState.lives > 0) --gameState.lives;
  DrawLives();
  if (gameState.lives > 0) {
    ResetActors();
    UpdateSprites();
    DrawTextCentred(43, 50, "READY!", 14, gameFont);
    WaitFrames(120);
    EraseReadyText();
  } else {
    DrawTextCentred(44, 40, "GAME OVER", 14, gameFont);
    WaitFrames(240);
  }
}

}  // namespace

void CheckCollisions() {
  const Sprite& p = *player.sprite;
  if (bonusItem.timer > 0 && Touches(p, *bonusItem.sprite)) {
    BonusHide();
    ShowPoints(p.x, p.y, static_cast<int16_t>(LevelRowAt(gameState.levelRow).bonusPoints));
  }
  for (Ghost& ghost : ghosts) {
    const Sprite& g = *ghost.sprite;
    if (!Touches(g, p)) continue;
    if (ghost.state == GHOST_FRIGHTENED) {
      ShowPoints(g.x, g.y, gameState.ghostPoints);
      // Each further ghost of the same spell doubles the points: 200, 400, 800, 1600.
      gameState.ghostPoints = static_cast<int16_t>(2 * gameState.ghostPoints);
      ghost.state = GHOST_EATEN;
    } else if (ghost.state != GHOST_EATEN) {
      DeathSequence();
      // After a restart the actors stand at new places, so the remaining ghosts must not be tested
      // in this step.
      return;
    }
  }
}
