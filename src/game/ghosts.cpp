/*
 * Moves the ghosts. GhostStep sends a ghost in the house through HouseStep; outside, it derives a
 * target from the ghost's state, lets Decide choose a turn and passes the direction to MoveActor.
 * Targets are offsets from the ghost, so their signs and relative sizes do the steering.
 * GhostReset puts a ghost at its start, and NextModePhase gives the current mode to the ghosts
 * free to take it. The random seed is shared with callers elsewhere, so one extra draw shifts
 * every later one.
 */
#include "game/ghosts.h"

#include <cstdlib>

#include "game/level_table.h"
#include "game/maze.h"
#include "pc/program_load.h"
#include "state/game_state.h"
#include "video/data_files.h"

namespace {

uint32_t seed = 0;
const pc::ProgramVariables variables{seed};

// The house, as actor positions, and the point above its door that eyes head for.
constexpr int16_t HOUSE_LEFT = 33;
constexpr int16_t HOUSE_RIGHT = 52;
constexpr int16_t HOUSE_TOP = 38;
constexpr int16_t HOUSE_BOTTOM = 44;
constexpr int16_t DOOR_X = 40;
constexpr int16_t DOOR_Y = 32;

constexpr uint16_t FRIGHTENED_FRAME = 32;
constexpr uint16_t FLASHING_FRAME = 40;
constexpr uint16_t EYES_FRAME = 48;

struct Vector {
  int dx;
  int dy;
};

// The point `pixels` ahead of the player; looking ahead of a player going up also looks as far to the left.
Vector Ahead(Direction direction, int pixels) {
  switch (direction) {
    case UP:
      return {-pixels, -pixels};
    case RIGHT:
      return {pixels, 0};
    case DOWN:
      return {0, pixels};
    default:
      return {-pixels, 0};
  }
}

// Gives the way from the ghost to its target. For number 2 that target is midway between ghost 0
// and the point 6 ahead of the player: with the player at (40, 68) going left and ghost 0 at (20,
// 30), it is (27, 49).
Vector ChaseTarget(const Ghost& ghost, const Sprite& s) {
  const Sprite& p = *player.sprite;
  switch (ghost.number) {
    case 0:
      return {p.x - s.x, p.y - s.y};
    case 1: {
      const Vector ahead = Ahead(player.direction, 12);
      return {p.x + ahead.dx - s.x, p.y + ahead.dy - s.y};
    }
    case 2: {
      const Vector ahead = Ahead(player.direction, 6);
      const Sprite& g0 = *ghosts[0].sprite;
      return {(p.x + ahead.dx + g0.x) / 2 - s.x, (p.y + ahead.dy + g0.y) / 2 - s.y};
    }
    default: {
      const Vector toPlayer{p.x - s.x, p.y - s.y};
      // Close to the player (under 7 pixels) the shy one runs for its corner.
      if (toPlayer.dx * toPlayer.dx + toPlayer.dy * toPlayer.dy <= 42) {
        return {ghost.cornerX - s.x, ghost.cornerY - s.y};
      }
      return toPlayer;
    }
  }
}

// Inside the house the ghost walks one pixel a step without looking at the maze, whose door is a wall.
void HouseStep(Ghost& ghost, Sprite& s) {
  if (ghost.state == GHOST_EATEN && s.y < HOUSE_BOTTOM) {
    ++s.y;
    // Back at the bottom, the eyes become a ghost again, and from the next step the release rule
    // below applies to it.
    if (s.y == HOUSE_BOTTOM) ghost.state = GHOST_SCATTER;
    return;
  }
  if (ghost.dotCounter > 0) {
    // Waiting: bobbing up and down, a pixel further right on the way down.
    if (s.y == HOUSE_TOP) {
      ghost.direction = DOWN;
      ++s.x;
    }
    if (s.y == HOUSE_BOTTOM) {
      ghost.direction = UP;
      --s.x;
    }
  } else {
    // Released: first sideways to the door's column, then up. From x = 47 that is seven steps left
    // before the climb begins.
    if (s.x >= HOUSE_LEFT && s.x <= DOOR_X - 1) ghost.direction = RIGHT;
    if (s.x >= DOOR_X + 1 && s.x <= HOUSE_RIGHT) ghost.direction = LEFT;
    if (s.x == DOOR_X) ghost.direction = UP;
  }
  switch (ghost.direction) {
    case UP:
      --s.y;
      break;
    case RIGHT:
      ++s.x;
      break;
    case DOWN:
      ++s.y;
      break;
    default:
      --s.x;
      break;
  }
}

// At a cell centre the ghost keeps its way or turns by 90 degrees; it never reverses by its own choice.
void Decide(Ghost& ghost, const Sprite& s, const CellPlace& place, const Neighbours& open, Vector target,
            uint16_t r) {
  const int adx = std::abs(target.dx);
  const int ady = std::abs(target.dy);
  const bool aheadOpen = open.Open(ghost.direction);
  if (ghost.direction == UP || ghost.direction == DOWN) {
    // Between cell centres a turn would leave the corridor, so the direction stands.
    if (place.yOffset != 0) return;
    // Beside the house the ghosts mostly keep to the long corridors.
    const bool special = r >= 2 && (s.x == 27 || s.x == 54) && s.y > 26 && s.y < 56;
    // In one draw of ten the ghost may pass a side opening and go straight on, provided the target
    // is at least as far off vertically as sideways and not below.
    if (r == 0 && adx <= ady && aheadOpen && target.dy <= 0) return;
    if (target.dx > 0) {
      // A side opening towards the target is taken even when the way ahead is open. The opposite
      // side serves only when the way ahead is shut or, in eight draws of ten, beside the house.
      // With target (5, -3) a ghost going up turns right if it can. With no branch taken the
      // direction stays.
      if (open.right) {
        ghost.direction = RIGHT;
      } else if (open.left && (!aheadOpen || (special && s.x == 54))) {
        ghost.direction = LEFT;
      }
    } else if (open.left) {
      ghost.direction = LEFT;
    } else if (open.right && (!aheadOpen || (special && s.x == 27))) {
      ghost.direction = RIGHT;
    }
  } else {
    if (place.xOffset != 0) return;
    // Above the house and on the player's start row the ghosts seldom turn up.
    const bool upBarred = r >= 1 && s.x > 27 && s.x < 54 && (s.y == 32 || s.y == 68);
    if (r == 0 && ady <= adx && aheadOpen && target.dx <= 0) return;
    if (target.dy > 0) {
      if (open.down) {
        ghost.direction = DOWN;
      } else if (open.up && !aheadOpen && !upBarred) {
        // Going up is barred in nine draws of ten in the two stretches; the tenth lets a ghost
        // through.
        ghost.direction = UP;
      }
    } else if (open.up && !upBarred) {
      ghost.direction = UP;
    } else if (open.down && !aheadOpen) {
      ghost.direction = DOWN;
    }
  }
}

uint16_t FrameOf(const Ghost& ghost) {
  const uint16_t a = ghost.animStep / 4;
  // Two pictures for each direction, changing every four steps: ghost 2 going left at animStep 5
  // shows 16 + 2 * 3 + 1 = 23.
  const uint16_t facing = static_cast<uint16_t>(2 * ghost.direction + a);
  if (ghost.state == GHOST_EATEN) return EYES_FRAME + facing;
  if (ghost.state == GHOST_FRIGHTENED) {
    // Near the end the colour changes every 60 frames: with 599 left it is dark, with 539 light,
    // and the last 59 frames are light.
    const bool light = ghost.blueLeft < static_cast<int16_t>(LevelRowAt(gameState.levelRow).flashTime) &&
                       (ghost.blueLeft % 120) / 60 == 0;
    return (light ? FLASHING_FRAME : FRIGHTENED_FRAME) + facing;
  }
  return ghost.frameBase + facing;
}

}  // namespace

uint16_t Random(uint16_t n) {
  // Unsigned overflow is intended: the seed advances modulo 2 to the 32nd.
  seed = seed * 134775813u + 1u;
  // Scales the seed as a fraction of its full range, so the result stays below n: a seed of 2 to
  // the 31st with n = 10 gives 5.
  return static_cast<uint16_t>((uint64_t{seed} * n) >> 32);
}

void SetRandomSeed(uint32_t value) { seed = value; }

bool LeavingByTheDoor(const Ghost& ghost) {
  const Sprite& s = *ghost.sprite;
  return ghost.direction == UP && s.x == DOOR_X && s.y > DOOR_Y && s.y < HOUSE_TOP;
}

void CreateGhost(Ghost& ghost, uint16_t number) {
  ghost.number = number;
  ghost.sprite = &AddSprite(0, 0, 0, 5, spritesFile);
  GhostReset(ghost);
}

// Needs ghost.number and ghost.sprite to be set already. It also runs after a death, so the
// waiting ghosts get their full release counts again.
void GhostReset(Ghost& ghost) {
  const GhostProfile& profile = GHOST_PROFILES[ghost.number];
  ghost.frameBase = static_cast<uint16_t>(8 * ghost.number);
  ghost.animStep = 0;
  ghost.moveToggle = false;
  ghost.direction = profile.startDirection;
  ghost.cornerX = profile.cornerX;
  ghost.cornerY = profile.cornerY;
  Sprite& s = *ghost.sprite;
  s.x = profile.startX;
  s.y = profile.startY;
  s.oldX = profile.startX;
  s.oldY = profile.startY;
  ghost.state = GHOST_SCATTER;
  s.frame = static_cast<uint16_t>(ghost.frameBase + 2 * ghost.direction);
  ghost.dotCounter = 0;
  if (ghost.number == 2 && gameState.level == 1) ghost.dotCounter = 30;
  if (ghost.number == 3) ghost.dotCounter = gameState.level == 1 ? 60 : 50;
}

void NextModePhase() {
  // Level 1 has a schedule of its own, levels 2 to 4 share the second, and later levels use the
  // third.
  const size_t schedule = gameState.level == 1 ? 0 : gameState.level <= 4 ? 1 : 2;
  const ModePeriod& period = MODE_SCHEDULES[schedule][gameState.scheduleIndex];
  gameState.scheduleLeft = period.duration;
  gameState.currentMode = period.mode;
  for (Ghost& ghost : ghosts) {
    // Ghosts in the house, frightened or eaten keep their state; a frightened one takes up
    // currentMode when its time runs out.
    if (!ghost.inHouse && ghost.state != GHOST_FRIGHTENED && ghost.state != GHOST_EATEN) {
      ghost.state = gameState.currentMode;
    }
  }
  // Stays on the eighth entry once it is reached, which keeps the index inside the schedule.
  if (gameState.scheduleIndex < 7) ++gameState.scheduleIndex;
}

void GhostStep(Ghost& ghost) {
  Sprite& s = *ghost.sprite;
  // Drawn before the state is looked at, so each ghost uses one number a step even when it decides
  // nothing.
  const uint16_t r = Random(10);
  ghost.moveToggle = !ghost.moveToggle;
  // Taken before TunnelWrap may shift the sprite; a step that wraps therefore skips MoveActor
  // below.
  const CellPlace place = PlaceOf(s);
  ghost.inHouse = s.x >= HOUSE_LEFT && s.x <= HOUSE_RIGHT && s.y >= HOUSE_TOP && s.y <= HOUSE_BOTTOM;

  if (ghost.inHouse) {
    HouseStep(ghost, s);
  } else {
    const bool wrapped = TunnelWrap(s, ghost.direction);
    int16_t speed = 1;
    bool entering = false;
    const Sprite& p = *player.sprite;
    Vector target{};
    switch (ghost.state) {
      case GHOST_SCATTER:
        target = {ghost.cornerX - s.x, ghost.cornerY - s.y};
        break;
      case GHOST_CHASE:
        target = ChaseTarget(ghost, s);
        break;
      case GHOST_FRIGHTENED:
        // The offset points away from the player: a ghost 10 to the right of the player gets (10,
        // 0) and tends right.
        target = {s.x - p.x, s.y - p.y};
        // The time is in frames, but this runs once a step: 1320 frames at 6 a step last 220
        // steps.
        ghost.blueLeft = static_cast<int16_t>(ghost.blueLeft - gameState.framesPerStep);
        if (ghost.blueLeft <= 0) ghost.state = gameState.currentMode;
        break;
      default:
        // The eyes drop through the door when they pass over it, even from a 2-pixel move that skips x = 40.
        if ((s.x == DOOR_X || s.x == DOOR_X + 1) && s.y >= DOOR_Y - 1 && s.y < HOUSE_BOTTOM) {
          ghost.direction = DOWN;
          entering = true;
        } else {
          target = {DOOR_X - s.x, DOOR_Y - s.y};
          speed = 2;
        }
        break;
    }
    const Neighbours open = NeighboursOf(place);
    if (!entering) Decide(ghost, s, place, open, target, r);
    const bool onTunnelStretch = s.y == TUNNEL_Y && (s.x < 18 || s.x > 62);
    // moveToggle flips each step, so a held ghost moves every second step, at half speed. Tunnel
    // ends slow ghosts in every state, eyes included.
    const bool held = ghost.moveToggle && (ghost.state == GHOST_FRIGHTENED || onTunnelStretch);
    // The maze reports the door as a wall, so eyes that are entering have to override it.
    if (!held && !wrapped) MoveActor(s, ghost.direction, place, open.Open(ghost.direction) || entering, speed);
  }

  s.frame = FrameOf(ghost);
  ghost.animStep = (ghost.animStep + 1) % 8;
}
