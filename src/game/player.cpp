#include "game/player.h"

#include <cstdlib>

#include "game/ghosts.h"
#include "game/level_table.h"
#include "game/maze.h"
#include "game/status_display.h"
#include "sound/sound_backend.h"
#include "state/game_state.h"
#include "video/data_files.h"
#include "video/picture.h"

namespace {

constexpr uint16_t FACING_LEFT_FRAME = 76;
constexpr uint16_t FIRST_FRAME = 64;

bool Vertical(Direction direction) { return direction == UP || direction == DOWN; }

void Eat(const CellPlace& place) {
  MazeGrid[static_cast<size_t>(place.Index())] = EMPTY;
  gameState.dotSoundLeft = OnPcSpeaker() ? 6 : 8;
  AddScore(10);
  ClearTileBlock(static_cast<uint8_t>(3 * place.column + 1), static_cast<uint8_t>(3 * place.row));
  --gameState.dotsLeft;
  gameState.framesSinceDot = 0;
  // Each dot brings the first ghost still waiting in the house a dot nearer its release.
  for (Ghost& ghost : ghosts) {
    if (ghost.inHouse && ghost.dotCounter > 0) {
      --ghost.dotCounter;
      break;
    }
  }
}

void Energize() {
  gameState.blueTimer = LevelRowAt(gameState.levelRow).blueTime;
  gameState.ghostPoints = 200;
  for (Ghost& ghost : ghosts) {
    if (!ghost.inHouse && ghost.state != GHOST_EATEN) {
      ghost.state = GHOST_FRIGHTENED;
      // Turned round in the door, a ghost would face the door it may not pass, and never turn back by itself.
      if (!LeavingByTheDoor(ghost)) ghost.direction = Reverse(ghost.direction);
      ghost.blueLeft = static_cast<int16_t>(gameState.blueTimer);
    }
  }
}

// The turn the player may make at this place towards `wanted`: any time within its axis, across it only at the
// centre and into an open cell.
bool MayTurn(Direction current, Direction wanted, const CellPlace& place, const Neighbours& open) {
  if (Vertical(current) == Vertical(wanted)) return true;
  const int offset = Vertical(current) ? place.yOffset : place.xOffset;
  return offset == 0 && open.Open(wanted);
}

}  // namespace

void CreatePlayer() {
  player.sprite = &AddSprite(PLAYER_START_X, PLAYER_START_Y, 66, 5, spritesFile);
  PlayerReset();
}

void PlayerReset() {
  Sprite& sprite = *player.sprite;
  sprite.x = PLAYER_START_X;
  sprite.y = PLAYER_START_Y;
  sprite.frame = FACING_LEFT_FRAME;
  sprite.oldX = PLAYER_START_X;
  sprite.oldY = PLAYER_START_Y;
  player.direction = LEFT;
  player.wantedDirection = LEFT;
  player.secondDirection = NO_DIRECTION;
  player.animStep = 0;
}

void PlayerStep() {
  Sprite& sprite = *player.sprite;
  const CellPlace place = PlaceOf(sprite);
  const Neighbours open = NeighboursOf(place);
  const Direction entryDirection = player.direction;
  int16_t move = 1;

  const bool wrapped = TunnelWrap(sprite, player.direction);

  const uint8_t cell = MazeCell(place.Index());
  if (cell == DOT || cell == ENERGIZER) Eat(place);
  if (cell == ENERGIZER) Energize();

  if (MayTurn(player.direction, player.wantedDirection, place, open)) player.direction = player.wantedDirection;

  const Direction second = player.secondDirection;
  if (second != NO_DIRECTION && player.direction == entryDirection) {
    // The side direction of a stick held near a diagonal is taken at the first opening.
    const int offset = Vertical(second) ? place.xOffset : place.yOffset;
    if (offset == 0 && open.Open(second)) player.direction = second;
  }

  if (player.direction != entryDirection && player.direction != Reverse(entryDirection)) move = 2;

  // Against a wall the mouth stays half open. The step of a wrap goes no further, also when the player turns
  // back in it: its place is still the cell at the edge, and the way back from there would lead off the maze.
  const bool mayEnter = !wrapped && open.Open(player.direction);
  if (!MoveActor(sprite, player.direction, place, mayEnter, move)) player.animStep = 4;

  sprite.frame = static_cast<uint16_t>(FIRST_FRAME + 4 * player.direction + player.animStep / 2);
  player.animStep = (player.animStep + 1) % 8;
}

void MapJoystick() {
  player.secondDirection = NO_DIRECTION;
  const int32_t ax = std::abs(int32_t{gameState.joyX});
  const int32_t ay = std::abs(int32_t{gameState.joyY});
  // Within the dead zone the player keeps the way it was asked last. The side direction comes only when the
  // smaller deflection is at least 15/16 of the larger.
  if (ax > ay) {
    if (ax > gameState.deadZoneX) {
      player.wantedDirection = gameState.joyX > 0 ? RIGHT : LEFT;
      if (16 * ay / ax > 14) player.secondDirection = gameState.joyY > 0 ? DOWN : UP;
    }
  } else if (ay > gameState.deadZoneY) {
    player.wantedDirection = gameState.joyY > 0 ? DOWN : UP;
    if (16 * ax / ay > 14) player.secondDirection = gameState.joyX > 0 ? RIGHT : LEFT;
  }
}
