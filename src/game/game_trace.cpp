/*
 * Builds one JSON object from the shared game state, the actors' records and their sprites, and
 * hands it to the machine's trace. It only reads the game, so tracing does not alter the play. The
 * pieces are joined by hand, which makes the commas and brackets between them part of the format.
 */
#include "game/game_trace.h"

#include <string>

#include "game/bonus_item.h"
#include "game/ghosts.h"
#include "game/player.h"
#include "pc/machine.h"
#include "state/game_state.h"

namespace {

// Field("level", 3) gives "level":3; the name is not escaped, so it must be plain text.
std::string Field(const char* name, long value) { return "\"" + std::string(name) + "\":" + std::to_string(value); }

}  // namespace

void TraceGameStep() {
  // Leaves before any string is built, as this runs in every game step.
  if (!pc::Tracing()) return;
  const Sprite& p = *player.sprite;
  // The machine puts the time in front.
  std::string fields = Field("level", gameState.level) + "," + Field("score", gameState.score) + "," +
                       Field("lives", gameState.lives) + "," + Field("dotsLeft", gameState.dotsLeft) + "," +
                       Field("currentMode", gameState.currentMode) + "," +
                       Field("scheduleIndex", gameState.scheduleIndex) + "," +
                       Field("blueTimer", gameState.blueTimer) + ",\"player\":{" + Field("x", p.x) + "," +
                       Field("y", p.y) + "," + Field("direction", player.direction) + "," +
                       Field("wantedDirection", player.wantedDirection) + "},\"ghosts\":[";
  for (const Ghost& ghost : ghosts) {
    const Sprite& g = *ghost.sprite;
    // The comma goes before every ghost except number 0, which therefore has to stand first in the
    // array.
    if (ghost.number != 0) fields += ",";
    fields += "{" + Field("x", g.x) + "," + Field("y", g.y) + "," + Field("direction", ghost.direction) + "," +
              Field("state", ghost.state) + "," + Field("dotCounter", ghost.dotCounter) + "}";
  }
  const Sprite& b = *bonusItem.sprite;
  fields += "],\"bonus\":{" + Field("x", b.x) + "," + Field("y", b.y) + "," + Field("frame", b.frame) + "," +
            Field("timer", bonusItem.timer) + "}";
  pc::Trace(fields);
}
