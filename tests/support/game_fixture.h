#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/direction.h"
#include "game/ghosts.h"
#include "services/timer.h"
#include "support/machine_fixture.h"

namespace test {

// Emulated microseconds of one frame of the game: two ticks of the timer.
inline constexpr double FRAME_US = 2 * 1'000'000 / TICK_RATE;

// The game's random numbers as their rule has it, for looking ahead of the game's draws: the seed a draw
// leaves from the one before it, and the number that a draw of n answers with that seed.
constexpr uint32_t NextSeed(uint32_t seed) { return seed * 134775813u + 1u; }
constexpr uint16_t Drawn(uint32_t seed, uint16_t n) { return static_cast<uint16_t>((uint64_t{seed} * n) >> 32); }

// The game as the program has it after its start-up, on the edition's machine with the game's own data files:
// timer running, data loaded, actors built, picture mode on, and the energizers' refresh spots that the front
// end registers before any game. Tests set the game state they need and call the game's operations inside
// PlayLevel's body.
class GameTest : public MachineTest {
 protected:
  void SetUp() override;

  // Runs `body` with a level started the way the game starts one (the play field drawn, actors at their starts,
  // the level's pace and schedule loaded), but without its "READY!" pause. Answers the program's exit code.
  int PlayLevel(uint16_t level, const std::function<void()>& body);
  // Runs `body` after the start-up only, with the title's state (3 lives, level 0).
  int AfterStartUp(const std::function<void()>& body);

  // Plays a game from the title's state with the sound as `soundOn` says; `step` runs after every game step
  // (see EveryStep) with the step's number in the game, counted from 1. A test ends the game by setting `lives`
  // to 0 from a step.
  int PlayGame(std::function<void(int)> step, bool soundOn = false);
  // Calls `hook` inside the program after every game step that the game loop takes (after the bonus item's
  // tick): a test's view into a running game, and its chance to set things up for the next step.
  void EveryStep(std::function<void()> hook);
  // Calls `sample` inside the program every `periodUs` of emulated time from now on.
  void SampleEvery(uint64_t periodUs, std::function<void()> sample);

  // Sets the game's generator so that the next Random(n) answers `value`.
  static void ArrangeRandom(uint16_t n, uint16_t value);

  // Puts an actor at (x, y) as if it had been drawn there last, going `direction`; the ghost's step toggle is
  // cleared as by its reset, so a frightened ghost stands still in its next step.
  static void PutPlayer(int16_t x, int16_t y, Direction direction, Direction wanted);
  static void PutGhost(Ghost& ghost, int16_t x, int16_t y, Direction direction, uint16_t state);
  // Empties every cell of the maze that holds a dot or an energizer, without counting: nothing is left to eat.
  static void ClearDots();
  static uint8_t& Cell(int column, int row);

  // Whether the screen shows `colour` anywhere in the rectangle (corners included), and anything but black.
  bool Shows(int x1, int y1, int x2, int y2, uint8_t colour);
  bool Lit(int x1, int y1, int x2, int y2);
  // The pixels of the screen's rectangle (corners included), row after row.
  std::vector<uint8_t> Pixels(int x1, int y1, int x2, int y2);

  // Emulated microseconds since the machine started.
  uint64_t Now() { return machine().clock().Now(); }
};

}  // namespace test
