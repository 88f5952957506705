/*
 * Moves single ghosts without the frame loop and checks their way, speed, picture and state.
 * PlayLevel sets up a level and runs the test's body in it; the body places ghosts and player,
 * calls GhostStep and reads the results from the ghost and its sprite. Ghosts, player, gameState
 * and the random seed are shared, and GhostStep draws a random number itself, so a draw has to be
 * arranged right before the step that uses it. NextModePhase and PlayerStep are called by hand
 * where a test needs the schedule to move or dots to be eaten.
 */
#include "game/ghosts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "game/maze.h"
#include "game/player.h"
#include "state/game_state.h"
#include "support/game_fixture.h"

namespace test {
namespace {

class GhostTest : public GameTest {};

struct ResetCase {
  const char* name;
  uint16_t level;
  std::array<int16_t, 4> counters;
};

void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.name; }

class GhostResetTest : public GhostTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(GhostResetTest, EveryGhostStartsAtItsPlaceInScatterWithItsHouseCounter) {
  const ResetCase& c = GetParam();
  ASSERT_EQ(PlayLevel(c.level, [&] {
              constexpr std::array<std::array<int16_t, 3>, 4> STARTS{{{40, 32, LEFT}, {41, 39, UP}, {34, 39, DOWN},
                                                                      {47, 39, UP}}};
              for (size_t i = 0; i < ghosts.size(); ++i) {
                Ghost& ghost = ghosts[i];
                // Spoils position, direction, state and both counters first, so that a field
                // GhostReset leaves alone shows up as a wrong value.
                PutGhost(ghost, 10, 10, RIGHT, GHOST_EATEN);
                ghost.dotCounter = 99;
                ghost.animStep = 5;
                GhostReset(ghost);
                SCOPED_TRACE("ghost " + std::to_string(i));
                EXPECT_EQ(ghost.sprite->x, STARTS[i][0]);
                EXPECT_EQ(ghost.sprite->y, STARTS[i][1]);
                EXPECT_EQ(ghost.sprite->oldX, STARTS[i][0]);
                EXPECT_EQ(ghost.sprite->oldY, STARTS[i][1]);
                EXPECT_EQ(ghost.direction, STARTS[i][2]);
                EXPECT_EQ(ghost.state, GHOST_SCATTER);
                // A ghost has eight frames, two for each direction. Ghost 1 facing LEFT, which is
                // 3, starts at 8 + 6 = 14.
                EXPECT_EQ(ghost.sprite->frame, 8 * i + 2 * ghost.direction);
                EXPECT_EQ(ghost.animStep, 0);
                EXPECT_EQ(ghost.dotCounter, c.counters[i]);
              }
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Levels, GhostResetTest,
                         ::testing::Values(ResetCase{"Level1", 1, {0, 0, 30, 60}}, ResetCase{"Level2", 2, {0, 0, 0, 50}},
                                           ResetCase{"Level30", 30, {0, 0, 0, 50}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Direction and column go together while the ghost bobs: x is 48 on the way down and 47 on the way
// up. The counter stays at 60 through the 40 steps, because GhostStep does not count down the
// wait.
TEST_F(GhostTest, AWaitingGhostBobsInTheHouseAndAReleasedOneWalksOutThroughTheDoor) {
  ASSERT_EQ(PlayLevel(1, [] {
              Ghost& ghost = ghosts[3];
              const Sprite& s = *ghost.sprite;
              std::vector<int16_t> downX, upX;
              for (int step = 0; step < 40; ++step) {
                GhostStep(ghost);
                EXPECT_TRUE(ghost.inHouse);
                EXPECT_GE(s.y, 38);
                EXPECT_LE(s.y, 44);
                (ghost.direction == DOWN ? downX : upX).push_back(s.x);
              }
              EXPECT_EQ(downX, std::vector<int16_t>(downX.size(), 48)) << "one pixel right on the way down";
              EXPECT_EQ(upX, std::vector<int16_t>(upX.size(), 47));
              EXPECT_EQ(ghost.dotCounter, 60) << "time passes only in the frame loop";

              // Released during a chase period: it keeps to scatter until the schedule changes again.
              NextModePhase();
              ASSERT_EQ(gameState.currentMode, GHOST_CHASE);
              EXPECT_EQ(ghosts[0].state, GHOST_CHASE);
              EXPECT_EQ(ghost.state, GHOST_SCATTER);
              ghost.dotCounter = 0;
              const int16_t fromX = s.x;
              const int16_t fromY = s.y;
              int steps = 0;
              // A ghost that missed the door would make this endless, hence the limit. From (47,
              // 39), for example, the way takes 7 steps left and 7 up.
              while ((s.x != 40 || s.y != 32) && steps < 100) {
                GhostStep(ghost);
                ++steps;
                EXPECT_TRUE(s.y == fromY || s.x == 40) << "first to the door's column, then straight up";
              }
              EXPECT_EQ(steps, (fromX - 40) + (fromY - 32)) << "a pixel a step";
              EXPECT_EQ(ghost.state, GHOST_SCATTER);
              // The first change goes back to scatter and the second to chase. Now outside, the
              // ghost follows them; the chase that began while it was in the house passed it by.
              NextModePhase();
              NextModePhase();
              EXPECT_EQ(ghost.state, GHOST_CHASE);
            }),
            0);
}

// One counter runs at a time, in the order of the ghosts. At level 1 ghost 2 starts with 30, so
// ghost 3 keeps its 60 until dot 31 makes it 59. At level 2 ghost 2 starts with 0, and the first
// dot already counts for ghost 3, from 50 to 49.
TEST_F(GhostTest, TheDotsReleaseTheGhostsOneAfterTheOther) {
  for (const uint16_t level : {1, 2}) {
    ASSERT_EQ(PlayLevel(level, [&] {
                for (Ghost& ghost : ghosts) GhostStep(ghost);
                const auto eat = [](int dots) {
                  for (int dot = 0; dot < dots; ++dot) {
                    const CellPlace place = PlaceOf(*player.sprite);
                    Cell(place.column, place.row) = DOT;
                    PlayerStep();
                  }
                };
                if (level == 1) {
                  eat(29);
                  EXPECT_EQ(ghosts[2].dotCounter, 1);
                  eat(1);
                  EXPECT_EQ(ghosts[2].dotCounter, 0) << "the 30th dot releases the second to leave";
                  EXPECT_EQ(ghosts[3].dotCounter, 60);
                  eat(1);
                  EXPECT_EQ(ghosts[3].dotCounter, 59);
                } else {
                  eat(1);
                  EXPECT_EQ(ghosts[3].dotCounter, 49) << "level " << level;
                  eat(49);
                  EXPECT_EQ(ghosts[3].dotCounter, 0);
                }
                EXPECT_EQ(ghosts[1].dotCounter, 0);
              }),
              0);
  }
}

// A ghost at a junction shows which side its target is on by the way it turns. At column 6 of row 5,
// (18, 14), a ghost going up meets a wall with openings left and right: it turns right for a target to the
// right and left otherwise. At column 9 of row 5, (27, 14), a ghost going left crosses a corridor: it turns
// down for a target below and up otherwise, unless a draw of 0 lets it keep on.
struct TargetCase {
  const char* name;
  uint16_t number;
  uint16_t state;
  int16_t x;
  int16_t y;
  Direction direction;
  uint16_t r;  // the ghost's random number in this step
  int16_t playerX;
  int16_t playerY;
  Direction playerDirection;
  int16_t houndX;  // ghost 0, whose place ghost 2 goes by
  int16_t houndY;
  Direction turn;
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.name; }

class GhostTargetTest : public GhostTest, public ::testing::WithParamInterface<TargetCase> {};

// At the first junction the ghost turns right for a target beyond x = 18 and left otherwise, which
// makes its aim visible to the pixel. Ghost 1 aims 12 pixels ahead of the player: a player at 30
// going left gives 18, a left turn, and one at 31 gives 19, a right turn. For a player going up
// the aim also moves left, so 24 gives 12 and a left turn.
TEST_P(GhostTargetTest, TheTurnAtAJunctionFollowsTheTarget) {
  const TargetCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              Ghost& ghost = ghosts[c.number];
              if (c.number != 0) PutGhost(ghosts[0], c.houndX, c.houndY, LEFT, GHOST_CHASE);
              PutGhost(ghost, c.x, c.y, c.direction, c.state);
              ghost.blueLeft = 1000;
              PutPlayer(c.playerX, c.playerY, c.playerDirection, c.playerDirection);
              // Fixes the draw from 10 that the next GhostStep makes. Nothing that draws may come
              // between the two.
              ArrangeRandom(10, c.r);
              GhostStep(ghost);
              EXPECT_EQ(ghost.direction, c.turn);
            }),
            0);
}

constexpr int16_t T_X = 18, T_Y = 14, X_X = 27, X_Y = 14;

// Ghost 2 takes the midpoint between ghost 0 and a point six pixels ahead of the player: with the
// player at 30 going right and ghost 0 at 0 it is (36 + 0) / 2 = 18, so left; with ghost 0 at 2 it
// is 19, so right. Ghost 3 flees at offsets (5, 4), a distance of 6.4, and chases at (6, 3), a
// distance of 6.7. In the last case the target is 28 left and 28 down, and the tie lets the draw
// of 0 keep the ghost going.
INSTANTIATE_TEST_SUITE_P(
    Targets, GhostTargetTest,
    ::testing::Values(
        TargetCase{"HoundChasesThePlayerRight", 0, GHOST_CHASE, T_X, T_Y, UP, 5, 30, 14, LEFT, 0, 0, RIGHT},
        TargetCase{"HoundChasesThePlayerLeft", 0, GHOST_CHASE, T_X, T_Y, UP, 5, 6, 14, LEFT, 0, 0, LEFT},
        TargetCase{"HoundPrefersLeftForATargetStraightOn", 0, GHOST_CHASE, T_X, T_Y, UP, 5, 18, 50, UP, 0, 0, LEFT},
        TargetCase{"HunterAimsUpAndLeftOfAPlayerGoingUp", 1, GHOST_CHASE, T_X, T_Y, UP, 5, 24, 14, UP, 0, 0, LEFT},
        TargetCase{"HunterAimsAheadOfAPlayerGoingRight", 1, GHOST_CHASE, T_X, T_Y, UP, 5, 12, 14, RIGHT, 0, 0, RIGHT},
        TargetCase{"HunterAimsBelowAPlayerGoingDown", 1, GHOST_CHASE, T_X, T_Y, UP, 5, 24, 14, DOWN, 0, 0, RIGHT},
        TargetCase{"HunterAimsTwelveLeftOfAPlayerGoingLeft", 1, GHOST_CHASE, T_X, T_Y, UP, 5, 30, 14, LEFT, 0, 0, LEFT},
        TargetCase{"HunterAimsNoFurther", 1, GHOST_CHASE, T_X, T_Y, UP, 5, 31, 14, LEFT, 0, 0, RIGHT},
        TargetCase{"SchizoAimsMidwayToTheHound", 2, GHOST_CHASE, T_X, T_Y, UP, 5, 30, 14, RIGHT, 0, 14, LEFT},
        TargetCase{"SchizoAimsMidwayToTheHoundOnePixelOn", 2, GHOST_CHASE, T_X, T_Y, UP, 5, 30, 14, RIGHT, 2, 14, RIGHT},
        TargetCase{"SchizoLooksUpAndLeftOfAPlayerGoingUp", 2, GHOST_CHASE, T_X, T_Y, UP, 5, 30, 14, UP, 12, 14, LEFT},
        TargetCase{"SchizoLooksSixAhead", 2, GHOST_CHASE, T_X, T_Y, UP, 5, 30, 14, UP, 14, 14, RIGHT},
        TargetCase{"ElusiveFleesToItsCornerFromSixPixels", 3, GHOST_CHASE, T_X, T_Y, UP, 5, 24, 14, LEFT, 0, 0, LEFT},
        TargetCase{"ElusiveChasesFromSevenPixels", 3, GHOST_CHASE, T_X, T_Y, UP, 5, 25, 14, LEFT, 0, 0, RIGHT},
        TargetCase{"ElusiveFleesFromADistanceOf6Point4", 3, GHOST_CHASE, T_X, T_Y, UP, 5, 23, 18, LEFT, 0, 0, LEFT},
        TargetCase{"ElusiveChasesFromADistanceOf6Point7", 3, GHOST_CHASE, T_X, T_Y, UP, 5, 24, 17, LEFT, 0, 0, RIGHT},
        TargetCase{"HoundScattersTopRight", 0, GHOST_SCATTER, T_X, T_Y, UP, 5, 6, 14, LEFT, 0, 0, RIGHT},
        TargetCase{"HunterScattersTopLeft", 1, GHOST_SCATTER, T_X, T_Y, UP, 5, 30, 14, LEFT, 0, 0, LEFT},
        TargetCase{"SchizoScattersBottomRight", 2, GHOST_SCATTER, T_X, T_Y, UP, 5, 6, 14, LEFT, 0, 0, RIGHT},
        TargetCase{"ElusiveScattersBottomLeft", 3, GHOST_SCATTER, T_X, T_Y, UP, 5, 30, 14, LEFT, 0, 0, LEFT},
        TargetCase{"FrightenedFleesFromThePlayerRight", 0, GHOST_FRIGHTENED, T_X, T_Y, UP, 5, 30, 14, LEFT, 0, 0, LEFT},
        TargetCase{"FrightenedFleesFromThePlayerLeft", 0, GHOST_FRIGHTENED, T_X, T_Y, UP, 5, 6, 14, LEFT, 0, 0, RIGHT},
        TargetCase{"EyesHeadForTheDoor", 0, GHOST_EATEN, T_X, T_Y, UP, 5, 6, 14, LEFT, 0, 0, RIGHT},
        TargetCase{"HoundBelowTurnsDown", 0, GHOST_CHASE, X_X, X_Y, LEFT, 5, 27, 50, LEFT, 0, 0, DOWN},
        TargetCase{"HoundAboveTurnsUp", 0, GHOST_CHASE, X_X, X_Y, LEFT, 5, 27, 2, LEFT, 0, 0, UP},
        TargetCase{"HoundOnTheSameRowPrefersUp", 0, GHOST_CHASE, X_X, X_Y, LEFT, 5, 3, 14, LEFT, 0, 0, UP},
        TargetCase{"ADrawOf0KeepsOnTowardsATargetAhead", 0, GHOST_CHASE, X_X, X_Y, LEFT, 0, 3, 14, LEFT, 0, 0, LEFT},
        // Ahead of a player going left at the tunnel's left end (A.x = -6) and a hound at x = 3 the midpoint is
        // -3 / 2 = -1 towards zero: 28 pixels left and 29 down, so the draw of 0 does not keep the ghost going.
        TargetCase{"SchizoTruncatesTowardZeroLeftOfTheMaze", 2, GHOST_CHASE, X_X, X_Y, LEFT, 0, 0, 41, LEFT, 3, 45,
                   DOWN},
        TargetCase{"SchizoKeepsOnForAsFarDownAsLeft", 2, GHOST_CHASE, X_X, X_Y, LEFT, 0, 0, 41, LEFT, 3, 43, LEFT}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the random number decides: the way for each draw from 0 to 9, with the ghost scattering to a corner
// set for the case.
struct ChoiceCase {
  const char* name;
  int16_t x;
  int16_t y;
  Direction direction;
  int16_t cornerX;
  int16_t cornerY;
  std::array<Direction, 10> byDraw;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

class GhostChoiceTest : public GhostTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The ghost is placed anew for each draw, since the step before has moved and perhaps turned it.
// In scatter the target is the ghost's corner, so overwriting the corner puts the target where the
// case wants it.
TEST_P(GhostChoiceTest, TheDrawDecides) {
  const ChoiceCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              for (uint16_t r = 0; r < 10; ++r) {
                Ghost& ghost = ghosts[0];
                PutGhost(ghost, c.x, c.y, c.direction, GHOST_SCATTER);
                ghost.cornerX = c.cornerX;
                ghost.cornerY = c.cornerY;
                ArrangeRandom(10, r);
                GhostStep(ghost);
                EXPECT_EQ(ghost.direction, c.byDraw[r]) << "draw " << r;
              }
            }),
            0);
}

// `kept` is the way for the draw of 0, one in ten. For a ghost going left where up is mostly
// barred it is the turn up, not the way straight on, and with two equal arguments the draw makes
// no difference.
constexpr std::array<Direction, 10> KeepOn0(Direction kept, Direction turned) {
  return {kept, turned, turned, turned, turned, turned, turned, turned, turned, turned};
}
constexpr std::array<Direction, 10> KeepOn0And1(Direction kept, Direction turned) {
  return {kept, kept, turned, turned, turned, turned, turned, turned, turned, turned};
}

// A corner straight above, at x = 27 as well, counts as left for the turn. Going down, the draw of
// 0 keeps the ghost going for a corner above and not for one below, the same condition as going
// up. At (27, 32) the turn goes inwards even with the corner on the outer side: the corner is at x
// = 1, and still the draws 2 to 9 turn right.
INSTANTIATE_TEST_SUITE_P(
    Draws, GhostChoiceTest,
    ::testing::Values(ChoiceCase{"ATargetStraightAboveIsLeftForTheTurn", 27, 14, UP, 27, 0, KeepOn0(UP, LEFT)},
                      ChoiceCase{"TheDrawOf0KeepsOnOnlyTowardsATargetAbove", 27, 14, UP, 27, 80, KeepOn0(LEFT, LEFT)},
                      ChoiceCase{"GoingDownTheTargetMustBeAboveToo", 27, 14, DOWN, 27, 80, KeepOn0(LEFT, LEFT)},
                      ChoiceCase{"GoingDownATargetAboveIsKeptOnTo", 27, 14, DOWN, 27, 0, KeepOn0(DOWN, LEFT)},
                      ChoiceCase{"TheDrawOf0KeepsOnOnlyTowardsATargetLeft", 27, 14, LEFT, 80, 14, KeepOn0(UP, UP)},
                      ChoiceCase{"UpIsMostlyBarredOnThePlayersStartRow", 36, 68, LEFT, 36, 0, KeepOn0(UP, LEFT)},
                      ChoiceCase{"UpIsMostlyBarredAboveTheHouse", 36, 32, LEFT, 36, 0, KeepOn0(UP, LEFT)},
                      ChoiceCase{"UpIsOpenAtTheCorridorsThemselves", 27, 68, LEFT, 27, 0, KeepOn0(UP, UP)},
                      ChoiceCase{"TheLeftCorridorMostlyTurnsInwards", 27, 32, UP, 1, 5, KeepOn0And1(UP, RIGHT)},
                      ChoiceCase{"TheRightCorridorMostlyTurnsInwards", 54, 32, UP, 84, 5, KeepOn0And1(UP, LEFT)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GhostTest, OutsideTheHouseGhostsKeepToTheCorridorsAndNeverTurnBack) {
  ASSERT_EQ(PlayLevel(1, [] {
              ClearDots();
              for (Ghost& ghost : ghosts) ghost.dotCounter = 0;
              // The fixed seed makes the player wander in the same way in each run.
              std::mt19937 wishes(7);
              // The strip between the house and the corridor above it. A ghost passes it on its
              // way in or out, where the rules for corridors do not hold, so steps that begin or
              // end there are skipped.
              const auto doorway = [](const Sprite& s) { return s.x >= 39 && s.x <= 42 && s.y >= 31 && s.y <= 37; };
              for (int step = 0; step < 3000; ++step) {
                if (step % 20 == 0) player.wantedDirection = static_cast<Direction>(wishes() % 4);
                // Chase and scatter by turns, as the schedule has them; no ghost changes its way for it.
                if (step % 500 == 0) {
                  // NextModePhase loads the entry this index points at, and at level 1 entry 0 is
                  // scatter and entry 1 chase. Steps 0, 1000 and 2000 therefore load scatter,
                  // steps 500, 1500 and 2500 chase.
                  gameState.scheduleIndex = static_cast<uint16_t>(step / 500 % 2);
                  NextModePhase();
                }
                PlayerStep();
                for (Ghost& ghost : ghosts) {
                  const Sprite& s = *ghost.sprite;
                  const bool wasOutside = !ghost.inHouse && !doorway(s);
                  const int16_t x = s.x;
                  const int16_t y = s.y;
                  const Direction direction = ghost.direction;
                  GhostStep(ghost);
                  if (!wasOutside || ghost.inHouse || doorway(s)) continue;
                  SCOPED_TRACE("step " + std::to_string(step) + ", ghost " + std::to_string(ghost.number) +
                               " from (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                  EXPECT_NE(ghost.direction, Reverse(direction));
                  const CellPlace place = PlaceOf(s);
                  EXPECT_NE(MazeCell(place.Index()), WALL);
                  EXPECT_TRUE(place.xOffset == 0 || place.yOffset == 0) << "off the corridor's middle";
                  // The jump between x = 0 and x = 81 is no step of one pixel. In the tunnel a
                  // ghost moves in half of its steps, so there it may stand still. Both are left
                  // out of the check below.
                  const bool wrapped = std::abs(s.x - x) == 81;
                  const bool tunnel = y == 41 && (s.x < 18 || s.x > 62);
                  const int moved = std::abs(s.x - x) + std::abs(s.y - y);
                  if (!wrapped && !tunnel) {
                    EXPECT_EQ(moved, 1) << "a pixel a step, never blocked";
                  }
                }
              }
            }),
            0);
}

// Pixels gone in six steps along a straight stretch, starting with the step toggle cleared.
struct SpeedCase {
  const char* name;
  uint16_t state;
  int16_t x;
  int16_t y;
  Direction direction;
  int pixels;
};

void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.name; }

class GhostSpeedTest : public GhostTest, public ::testing::WithParamInterface<SpeedCase> {};

// An ordinary ghost makes 6 pixels. A frightened one, or one in the tunnel, moves in half the
// steps and makes 3, and the two together do not slow it further. Cells are three pixels wide, and
// eyes go two pixels from a centre and then one to the next: 12, 10, 9, 7, 6, 4, 3 is 9 pixels. In
// the tunnel half the steps are left: 15, 13, 12, 10 is 5.
TEST_P(GhostSpeedTest, SixSteps) {
  const SpeedCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              Ghost& ghost = ghosts[0];
              PutGhost(ghost, c.x, c.y, c.direction, c.state);
              ghost.blueLeft = 1000;
              for (int step = 0; step < 6; ++step) GhostStep(ghost);
              EXPECT_EQ(std::abs(ghost.sprite->x - c.x) + std::abs(ghost.sprite->y - c.y), c.pixels);
              EXPECT_EQ(ghost.direction, c.direction);
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, GhostSpeedTest,
    ::testing::Values(SpeedCase{"Scatter", GHOST_SCATTER, 12, 2, LEFT, 6},
                      SpeedCase{"Frightened", GHOST_FRIGHTENED, 12, 2, LEFT, 3},
                      SpeedCase{"InTheLeftTunnel", GHOST_SCATTER, 15, 41, LEFT, 3},
                      SpeedCase{"AtTheLeftTunnelsInnerEnd", GHOST_SCATTER, 17, 41, LEFT, 3},
                      SpeedCase{"InTheRightTunnel", GHOST_CHASE, 66, 41, RIGHT, 3},
                      SpeedCase{"FrightenedInTheTunnel", GHOST_FRIGHTENED, 15, 41, LEFT, 3},
                      SpeedCase{"EyesTwoPixelsFromEachCentre", GHOST_EATEN, 12, 2, LEFT, 9},
                      SpeedCase{"EyesInTheTunnel", GHOST_EATEN, 15, 41, LEFT, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The step takes its 6 frames off first and finds nothing left, so the ghost already moves at its
// ordinary speed, from 12 to 11. Still frightened, it would have been held at 12, as a ghost is in
// its first frightened step.
TEST_F(GhostTest, AGhostWhoseFrightenedTimeRunsOutMovesInThatStep) {
  ASSERT_EQ(PlayLevel(1, [] {
              NextModePhase();
              ASSERT_EQ(gameState.currentMode, GHOST_CHASE);
              Ghost& ghost = ghosts[0];
              PutGhost(ghost, 12, 2, LEFT, GHOST_FRIGHTENED);
              ghost.blueLeft = 6;
              GhostStep(ghost);
              EXPECT_EQ(ghost.blueLeft, 0);
              EXPECT_EQ(ghost.state, GHOST_CHASE) << "the scheduled mode";
              EXPECT_EQ(ghost.sprite->x, 11);
            }),
            0);
}

// x and oldX are both 81 after the jump, so the sprite keeps no trace of its place at the left
// end. The direction holds, and the ghost goes on to 80.
TEST_F(GhostTest, TheTunnelTakesAGhostToTheOtherEnd) {
  ASSERT_EQ(PlayLevel(1, [] {
              Ghost& ghost = ghosts[0];
              PutGhost(ghost, 0, 41, LEFT, GHOST_CHASE);
              GhostStep(ghost);
              EXPECT_EQ(ghost.sprite->x, 81);
              EXPECT_EQ(ghost.sprite->oldX, 81);
              GhostStep(ghost);
              EXPECT_EQ(ghost.sprite->x, 80);
              EXPECT_EQ(ghost.direction, LEFT);
            }),
            0);
}

struct EyesCase {
  const char* name;
  int16_t x;
  Direction direction;
  int16_t doorX;
};

void PrintTo(const EyesCase& c, std::ostream* out) { *out << c.name; }

class GhostEyesTest : public GhostTest, public ::testing::WithParamInterface<EyesCase> {};

// The eyes take two pixels from a centre, so from the right, 42, they land on 40, and from the
// left, 39, on 41, jumping over the door's column. Both places must let them in. The way out then
// takes 12 steps from 40 and 1 + 12 = 13 from 41.
TEST_P(GhostEyesTest, TheEyesDropThroughTheDoorAndComeOutAgainAsAGhost) {
  const EyesCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              Ghost& ghost = ghosts[0];
              const Sprite& s = *ghost.sprite;
              PutGhost(ghost, c.x, 32, c.direction, GHOST_EATEN);
              GhostStep(ghost);
              ASSERT_EQ(s.x, c.doorX) << "two pixels from the centre";
              ASSERT_EQ(s.y, 32);
              for (int16_t y = 33; y <= 44; ++y) {
                GhostStep(ghost);
                EXPECT_EQ(s.x, c.doorX);
                EXPECT_EQ(s.y, y) << "a pixel a step down, through the door";
                EXPECT_EQ(ghost.state, y == 44 ? GHOST_SCATTER : GHOST_EATEN) << "at y = " << y;
              }
              // Revived, it leaves at once: to the door's column, then up.
              int steps = 0;
              while ((s.x != 40 || s.y != 32) && steps < 20) {
                GhostStep(ghost);
                ++steps;
              }
              EXPECT_EQ(steps, (c.doorX - 40) + (44 - 32));
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Door, GhostEyesTest,
                         ::testing::Values(EyesCase{"FromTheRight", 42, LEFT, 40},
                                           EyesCase{"FromTheLeftSkippingTheDoorsColumn", 39, RIGHT, 41}),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture of a frightened ghost by the frightened time it has left after the step.
struct FlashCase {
  const char* name;
  uint16_t level;
  int16_t blueLeft;
  bool light;
};

void PrintTo(const FlashCase& c, std::ostream* out) { *out << c.name; }

class GhostFlashTest : public GhostTest, public ::testing::WithParamInterface<FlashCase> {};

// Below the flash time the picture changes with blueLeft / 60: odd is blue, even is light. At
// level 1, 599 and 540 give 9, blue; 539 and 480 give 8, light; 479 gives 7, blue; 59 gives 0,
// light. 600 would give 10 but is still outside the flash time. At level 9 that time is shorter:
// 361 gives 6 and stays blue, 299 gives 4 and is light.
TEST_P(GhostFlashTest, AFrightenedGhostFlashesInHalfSecondsAtTheEndOfItsTime) {
  const FlashCase& c = GetParam();
  ASSERT_EQ(PlayLevel(c.level, [&] {
              Ghost& ghost = ghosts[0];
              PutGhost(ghost, 12, 2, LEFT, GHOST_FRIGHTENED);
              // The step takes the frames of one step off before it picks the picture, so they are
              // added here: at level 1, 607 goes in for 601.
              ghost.blueLeft = static_cast<int16_t>(c.blueLeft + gameState.framesPerStep);
              GhostStep(ghost);
              ASSERT_EQ(ghost.blueLeft, c.blueLeft);
              EXPECT_EQ(ghost.sprite->frame, (c.light ? 40 : 32) + 2 * LEFT);
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Flashes, GhostFlashTest,
                         ::testing::Values(FlashCase{"BlueBeforeTheFlashTime", 1, 601, false},
                                           FlashCase{"BlueAtTheFlashTime", 1, 600, false},
                                           FlashCase{"BlueInTheSecondHalfOfASecond", 1, 599, false},
                                           FlashCase{"StillBlue", 1, 540, false}, FlashCase{"LightFrom", 1, 539, true},
                                           FlashCase{"LightUntil", 1, 480, true}, FlashCase{"BlueAgain", 1, 479, false},
                                           FlashCase{"LastLight", 1, 59, true},
                                           FlashCase{"ShortFlashTimeBlue", 9, 361, false},
                                           FlashCase{"ShortFlashTimeLight", 9, 299, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GhostTest, TheFeetMoveEveryFourStepsAndTheEyesShowTheWay) {
  ASSERT_EQ(PlayLevel(1, [] {
              Ghost& ghost = ghosts[1];
              PutGhost(ghost, 12, 2, LEFT, GHOST_SCATTER);
              ghost.animStep = 0;
              // Frame 14 is 8 for ghost 1 plus 2 * LEFT, and the other position of the feet adds
              // 1. The list covers a change and the change back, four steps each.
              for (const uint16_t frame : {14, 14, 14, 14, 15, 15, 15, 15, 14}) {
                GhostStep(ghost);
                EXPECT_EQ(ghost.sprite->frame, frame);
              }
              PutGhost(ghost, 12, 2, LEFT, GHOST_EATEN);
              GhostStep(ghost);
              EXPECT_EQ(ghost.sprite->frame, 48 + 2 * LEFT);
            }),
            0);
}

// After an energizer, with the ghost in a stretch of row 1 that has no side ways: frightened for the level's
// time, or with no time at all only turned round, back to the schedule in its own step and moving again.
struct BlueTimeCase {
  const char* name;
  uint16_t level;
  bool frightened;
};

void PrintTo(const BlueTimeCase& c, std::ostream* out) { *out << c.name; }

class GhostBlueTimeTest : public GhostTest, public ::testing::WithParamInterface<BlueTimeCase> {};

// The player eats the energizer in PlayerStep, and the ghost's own step then shows the effect.
// With frightened time the ghost turns, takes the blue picture and is held at 9. With a time of
// zero it turns as well, but its step ends the fright at once, so it is back in scatter and
// already at 10.
TEST_P(GhostBlueTimeTest, AnEnergizerWithoutFrightenedTimeOnlyReversesTheGhosts) {
  const BlueTimeCase& c = GetParam();
  ASSERT_EQ(PlayLevel(c.level, [&] {
              Ghost& ghost = ghosts[0];
              PutGhost(ghost, 9, 2, LEFT, GHOST_SCATTER);
              // This must be the cell the player stands on at the start of a level, because
              // PlayerStep is called just once.
              Cell(13, 23) = ENERGIZER;
              PlayerStep();
              GhostStep(ghost);
              EXPECT_EQ(ghost.direction, RIGHT);
              if (c.frightened) {
                EXPECT_EQ(ghost.state, GHOST_FRIGHTENED);
                EXPECT_EQ(ghost.sprite->frame, 32 + 2 * RIGHT);
                EXPECT_EQ(ghost.sprite->x, 9) << "held in its first frightened step";
              } else {
                EXPECT_EQ(ghost.state, GHOST_SCATTER);
                EXPECT_EQ(ghost.sprite->frame, 2 * RIGHT);
                EXPECT_EQ(ghost.sprite->x, 10);
              }
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, GhostBlueTimeTest,
    ::testing::Values(BlueTimeCase{"Level16", 16, true}, BlueTimeCase{"Level17", 17, false},
                      BlueTimeCase{"Level18", 18, true}, BlueTimeCase{"Level19", 19, false},
                      BlueTimeCase{"Level20", 20, false}, BlueTimeCase{"Level21", 21, false},
                      BlueTimeCase{"Level22", 22, false}, BlueTimeCase{"Level99", 99, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The schedule of a level as NextModePhase loads it entry after entry: (mode, duration in units of 2 frames).
struct ScheduleCase {
  const char* name;
  uint16_t level;
  std::array<std::array<uint16_t, 2>, 9> entries;
};

void PrintTo(const ScheduleCase& c, std::ostream* out) { *out << c.name; }

class GhostScheduleTest : public GhostTest, public ::testing::WithParamInterface<ScheduleCase> {};

// A schedule has eight entries and the table nine: the ninth call loads the last entry again, and
// the index stays at 7 instead of running past the end. A duration counts units of two frames, so
// 420 is the 840 frames of the first scatter at level 1 and 300 the 600 frames at level 5.
TEST_P(GhostScheduleTest, TheLevelPicksItsScheduleAndTheLastEntryStays) {
  const ScheduleCase& c = GetParam();
  ASSERT_EQ(PlayLevel(c.level, [&] {
              // Starting the level has already loaded the first entry, so the index goes back to
              // read it again.
              gameState.scheduleIndex = 0;
              for (size_t i = 0; i < c.entries.size(); ++i) {
                NextModePhase();
                EXPECT_EQ(gameState.currentMode, c.entries[i][0]) << "entry " << i;
                EXPECT_EQ(gameState.scheduleLeft, c.entries[i][1]) << "entry " << i;
              }
              EXPECT_EQ(gameState.scheduleIndex, 7);
            }),
            0);
}

constexpr uint16_t S = GHOST_SCATTER, C = GHOST_CHASE;

INSTANTIATE_TEST_SUITE_P(
    Levels, GhostScheduleTest,
    ::testing::Values(
        ScheduleCase{"Level1", 1, {{{S, 420}, {C, 1200}, {S, 420}, {C, 1200}, {S, 300}, {C, 1200}, {S, 300}, {C, 0},
                                    {C, 0}}}},
        ScheduleCase{"Level2", 2, {{{S, 420}, {C, 1200}, {S, 420}, {C, 1200}, {S, 300}, {C, 65535}, {S, 1}, {C, 0},
                                    {C, 0}}}},
        ScheduleCase{"Level4", 4, {{{S, 420}, {C, 1200}, {S, 420}, {C, 1200}, {S, 300}, {C, 65535}, {S, 1}, {C, 0},
                                    {C, 0}}}},
        ScheduleCase{"Level5", 5, {{{S, 300}, {C, 1200}, {S, 300}, {C, 1200}, {S, 300}, {C, 65535}, {S, 1}, {C, 0},
                                    {C, 0}}}},
        ScheduleCase{"Level30", 30, {{{S, 300}, {C, 1200}, {S, 300}, {C, 1200}, {S, 300}, {C, 65535}, {S, 1},
                                      {C, 0}, {C, 0}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The four ghosts cover the four cases, and only ghost 0, outside and in scatter, goes over to
// chase. A frightened ghost takes up the scheduled mode later, when its time runs out in its own
// step.
TEST_F(GhostTest, AModeChangeReachesOnlyTheGhostsOutsideThatAreNeitherFrightenedNorEaten) {
  ASSERT_EQ(PlayLevel(1, [] {
              PutGhost(ghosts[0], 12, 2, LEFT, GHOST_SCATTER);
              PutGhost(ghosts[1], 60, 14, UP, GHOST_FRIGHTENED);
              PutGhost(ghosts[2], 66, 86, RIGHT, GHOST_EATEN);
              PutGhost(ghosts[3], 47, 39, DOWN, GHOST_SCATTER);
              ghosts[3].inHouse = true;
              NextModePhase();
              ASSERT_EQ(gameState.currentMode, GHOST_CHASE);
              EXPECT_EQ(ghosts[0].state, GHOST_CHASE);
              EXPECT_EQ(ghosts[0].direction, LEFT) << "no ghost turns for a change of mode";
              EXPECT_EQ(ghosts[1].state, GHOST_FRIGHTENED);
              EXPECT_EQ(ghosts[2].state, GHOST_EATEN);
              EXPECT_EQ(ghosts[3].state, GHOST_SCATTER);
            }),
            0);
}

TEST_F(GhostTest, RandomDrawsTheSameNumbersInEveryRunFromTheLoad) {
  struct Draw {
    uint16_t n;
    uint16_t value;
  };
  // Worked out by hand from the seed 0 of a freshly loaded program.
  constexpr std::array<Draw, 8> FIRST_DRAWS{{
      {10, 0}, {10, 0}, {10, 8}, {120, 24}, {65535, 17885}, {65535, 44016}, {2, 0}, {1000, 161}}};
  // Two runs with a fresh boot before each show that Boot brings the seed back to 0. Within a run
  // the order of the draws matters, as each one moves the seed on.
  for (int run = 0; run < 2; ++run) {
    Boot();
    ASSERT_EQ(Run([&] {
                for (const Draw& draw : FIRST_DRAWS) EXPECT_EQ(Random(draw.n), draw.value) << "run " << run;
              }),
              0);
  }
}

// The seed tells how many numbers a step drew: after none, Random would answer from
// NextSeed(SEED), after one from the seed following it, after two from the one after that. Ghost 0
// starts outside and the others in the house, so both places are covered. The wide range of 65535
// makes an accidental match unlikely.
TEST_F(GhostTest, EveryGhostStepDrawsOneNumberInTheHouseToo) {
  ASSERT_EQ(PlayLevel(1, [] {
              constexpr uint32_t SEED = 0x2468ACE0;
              for (Ghost& ghost : ghosts) {
                SetRandomSeed(SEED);
                GhostStep(ghost);
                // The draw after one draw is the second from the seed.
                EXPECT_EQ(Random(65535), Drawn(NextSeed(NextSeed(SEED)), 65535))
                    << "ghost " << ghost.number << (ghost.inHouse ? " in the house" : "");
              }
            }),
            0);
}

}  // namespace
}  // namespace test
