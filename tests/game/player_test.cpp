/*
 * Checks single steps of the player, what a step eats, and how keys and a joystick steer it, by
 * setting up game state and comparing it afterwards. All but the joystick mapping tests hand a
 * body to PlayLevel, which must return 0; the body places the player or writes maze cells, calls
 * PlayerStep or HandleGameKey, and reads the results back from player, ghosts and gameState.
 * Positions are pixels on a grid of three: a column's centre is at x = 3 * column and a row's at y
 * = 3 * row - 1, so column 12 of row 23 is (36, 68).
 */
#include "game/player.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/game_keys.h"
#include "game/ghosts.h"
#include "game/maze.h"
#include "pc/machine.h"
#include "sound/devices/voice_driver.h"
#include "sound/sound_backend.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "video/picture.h"

namespace test {
namespace {

// Adds nothing to GameTest; it gives these tests a suite name of their own and a common base for
// the parameterised fixtures below.
class PlayerTest : public GameTest {};

// The pixel of the background buffer, where the maze and its dots are.
uint8_t BackgroundPixel(int x, int y) {
  // Two pixels share a byte, the even one in the low four bits and the odd one in the high four.
  // The pixel (31, 69) is thus the high half of byte 69 * BUFFER_ROW + 15.
  const uint8_t byte = BackgroundBuffer()[static_cast<size_t>(y * BUFFER_ROW + x / 2)];
  return (x & 1) == 0 ? byte & 0x0F : byte >> 4;
}

TEST_F(PlayerTest, TheFirstStepsGoLeftFromTheStart) {
  ASSERT_EQ(PlayLevel(1, [] {
              EXPECT_EQ(player.sprite->x, PLAYER_START_X);
              // The start lies between two centres. Six steps lead from 40 to 34, over the centres
              // of columns 13 and 12; the opening above column 12 is passed by because the wish at
              // the start of a level is LEFT.
              for (int step = 0; step < 6; ++step) PlayerStep();
              EXPECT_EQ(player.sprite->x, PLAYER_START_X - 6);
              EXPECT_EQ(player.sprite->y, PLAYER_START_Y);
            }),
            0);
}

// One step from a place on row 23 (y = 68), whose column 12 (x = 36) has an opening up, or on row 20 (y = 59),
// which column 12 crosses and which has openings left and down there.
struct MoveCase {
  const char* name;
  int16_t x;
  int16_t y;
  Direction direction;
  Direction wanted;
  int16_t toX;
  int16_t toY;
  // Equal to direction where the wish has to wait or leads into a wall: the player then simply
  // goes on as before.
  Direction toDirection;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing case by its
// name instead of as raw bytes.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface is used rather than TestWithParam, because GameTest already brings in
// ::testing::Test and a second copy of that base would make the fixture ambiguous.
class PlayerMoveTest : public PlayerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PlayerMoveTest, OneStep) {
  const MoveCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              PutPlayer(c.x, c.y, c.direction, c.wanted);
              PlayerStep();
              EXPECT_EQ(player.sprite->x, c.toX);
              EXPECT_EQ(player.sprite->y, c.toY);
              EXPECT_EQ(player.direction, c.toDirection);
              EXPECT_EQ(player.wantedDirection, c.wanted) << "the wish stays until another is asked for";
            }),
            0);
}

// A turn to the side happens at a centre and covers two pixels, so (36, 68) going LEFT with UP
// wanted ends at (36, 66). A reversal needs no centre and covers one pixel, as from 37 to 38.
// Between centres, or where the side way is shut, the step is an ordinary one straight on. The
// names become parts of test names, so they must be unique in the table and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Moves, PlayerMoveTest,
    ::testing::Values(MoveCase{"StraightOnMovesOnePixel", 36, 68, LEFT, LEFT, 35, 68, LEFT},
                      MoveCase{"ATurnUpAtACentreMovesTwoPixels", 36, 68, LEFT, UP, 36, 66, UP},
                      MoveCase{"ATurnDownAtACentreMovesTwoPixels", 36, 59, LEFT, DOWN, 36, 61, DOWN},
                      MoveCase{"ATurnLeftFromGoingUpMovesTwoPixels", 36, 59, UP, LEFT, 34, 59, LEFT},
                      MoveCase{"AReversalAtACentreMovesOnePixel", 36, 68, LEFT, RIGHT, 37, 68, RIGHT},
                      MoveCase{"AReversalOnePixelPastACentre", 37, 68, LEFT, RIGHT, 38, 68, RIGHT},
                      MoveCase{"AReversalTwoPixelsPastACentre", 38, 68, LEFT, RIGHT, 39, 68, RIGHT},
                      MoveCase{"AReversalUpwardsBetweenRows", 36, 63, DOWN, UP, 36, 62, UP},
                      MoveCase{"AReversalDownwardsBetweenRows", 36, 64, UP, DOWN, 36, 65, DOWN},
                      MoveCase{"ASideTurnBetweenCentresWaits", 37, 68, LEFT, UP, 36, 68, LEFT},
                      MoveCase{"ASideTurnIntoAWallIsNotTaken", 39, 68, LEFT, UP, 38, 68, LEFT},
                      MoveCase{"ASideTurnFromGoingUpIntoAWallIsNotTaken", 36, 65, UP, LEFT, 36, 64, UP}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AWishForASideWayIsTakenAtTheNextCentreWhereItIsOpen) {
  ASSERT_EQ(PlayLevel(1, [] {
              // From x = 41 on row 23: column 13 (x = 39) is shut above, column 12 (x = 36) is open.
              PutPlayer(41, 68, LEFT, UP);
              // The steps run 40, 39, 38, 37, 36. The third one starts at the centre of column 13
              // and could turn there if the way up were open; the wish has to survive that refusal
              // to be of use at column 12.
              for (int step = 0; step < 5; ++step) PlayerStep();
              EXPECT_EQ(player.sprite->x, 36);
              EXPECT_EQ(player.sprite->y, 68);
              EXPECT_EQ(player.direction, LEFT);
              // This step starts on the centre of column 12, so it turns instead of moving on to x
              // = 35, and takes the two pixels of a corner.
              PlayerStep();
              EXPECT_EQ(player.direction, UP);
              EXPECT_EQ(player.sprite->y, 66);
              // The next centre upwards is row 22, y = 3 * 22 - 1 = 65. Two pixels and then one
              // make the three of a cell in two steps instead of three.
              PlayerStep();
              EXPECT_EQ(player.sprite->y, 65) << "the corner reaches the next centre a step early";
            }),
            0);
}

// A player going into a wall: it stays and shows the half-open mouth of its direction.
struct WallCase {
  const char* name;
  int16_t x;
  int16_t y;
  Direction direction;
  // Each direction has four frames in a row; those for RIGHT are 68 to 71. The half-open mouth is
  // the third of them, 70, and the other directions keep the same place within their own four.
  uint16_t frame;
};

void PrintTo(const WallCase& c, std::ostream* out) { *out << c.name; }

class PlayerWallTest : public PlayerTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(PlayerWallTest, AWallStopsThePlayerWithItsMouthHalfOpen) {
  const WallCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              PutPlayer(c.x, c.y, c.direction, c.direction);
              // Four steps are enough to tell a held frame from a running one: a moving player
              // changes its frame after two steps, as the test of the mouth below shows.
              for (int step = 1; step <= 4; ++step) {
                PlayerStep();
                EXPECT_EQ(player.sprite->x, c.x) << "step " << step;
                EXPECT_EQ(player.sprite->y, c.y) << "step " << step;
                EXPECT_EQ(player.sprite->frame, c.frame) << "step " << step;
              }
            }),
            0);
}

// Each place is a cell centre with a wall straight ahead: column 12 on rows 20 and 23, and columns
// 22 and 5 on row 23. The wish equals the direction, so no turn can lead the player out.
INSTANTIATE_TEST_SUITE_P(Walls, PlayerWallTest,
                         ::testing::Values(WallCase{"Up", 36, 59, UP, 66}, WallCase{"Right", 66, 68, RIGHT, 70},
                                           WallCase{"Down", 36, 68, DOWN, 74}, WallCase{"Left", 15, 68, LEFT, 78}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, TheMouthOpensAndShutsAsThePlayerGoes) {
  ASSERT_EQ(PlayLevel(1, [] {
              PutPlayer(36, 68, RIGHT, RIGHT);
              // Each frame lasts two steps, so the cycle takes eight; the ninth entry shows that
              // it starts over at 68 after 71. The way from x = 36 to 45 has no wall, which would
              // hold the mouth at 70.
              for (const uint16_t frame : {68, 68, 69, 69, 70, 70, 71, 71, 68}) {
                PlayerStep();
                EXPECT_EQ(player.sprite->frame, frame);
              }
            }),
            0);
}

struct TunnelCase {
  const char* name;
  int16_t x;
  Direction direction;
  int fromColumn;  // the cell the player is in before the wrap
  int toColumn;    // the cell at the other end
  int16_t wrappedX;
  int16_t nextX;
};

void PrintTo(const TunnelCase& c, std::ostream* out) { *out << c.name; }

class PlayerTunnelTest : public PlayerTest, public ::testing::WithParamInterface<TunnelCase> {};

TEST_P(PlayerTunnelTest, TheWrapEatsFromTheCellBeforeItAndGoesNoFurther) {
  const TunnelCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              // Different contents at the two ends tell which cell was eaten: a dot leaves
              // blueTimer at 0, an energizer sets it. Writing a cell does not change dotsLeft, so
              // the count still goes from 244 to 243 and then to 242.
              Cell(c.fromColumn, 14) = DOT;
              Cell(c.toColumn, 14) = ENERGIZER;
              PutPlayer(c.x, 41, c.direction, c.direction);
              // A step eats in the cell it starts in. From x = 0 it empties column 0 and comes out
              // at x = 81, the centre of column 27, without touching what lies there.
              PlayerStep();
              EXPECT_EQ(player.sprite->x, c.wrappedX);
              EXPECT_EQ(player.sprite->oldX, c.wrappedX) << "nothing is drawn across the picture";
              EXPECT_EQ(player.sprite->y, 41);
              EXPECT_EQ(Cell(c.fromColumn, 14), EMPTY);
              EXPECT_EQ(Cell(c.toColumn, 14), ENERGIZER);
              EXPECT_EQ(gameState.blueTimer, 0);
              EXPECT_EQ(gameState.dotsLeft, 243);
              // This step starts in the cell at the far end, so the energizer is eaten now, one
              // step after the player appeared there.
              PlayerStep();
              EXPECT_EQ(player.sprite->x, c.nextX);
              EXPECT_EQ(Cell(c.toColumn, 14), EMPTY);
              EXPECT_EQ(gameState.blueTimer, 1320);
              EXPECT_EQ(gameState.dotsLeft, 242);
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Tunnel, PlayerTunnelTest,
                         ::testing::Values(TunnelCase{"LeftEnd", 0, LEFT, 0, 27, 81, 80},
                                           TunnelCase{"RightEnd", 81, RIGHT, 27, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Turning back in the very step of the wrap: the wrap is that step's move, and the way back starts from the end
// the player came out at, through the tunnel again.
struct TunnelTurnCase {
  const char* name;
  int16_t x;
  Direction direction;
  std::array<int16_t, 3> steps;  // x after each of three steps
};

void PrintTo(const TunnelTurnCase& c, std::ostream* out) { *out << c.name; }

class PlayerTunnelTurnTest : public PlayerTest, public ::testing::WithParamInterface<TunnelTurnCase> {};

TEST_P(PlayerTunnelTurnTest, TurningBackInTheWrapNeverLeavesTheMaze) {
  const TunnelTurnCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              // The wish is already the way back when the step starts at the edge. At the left end
              // the player still wraps from 0 to 81 but faces RIGHT afterwards; the next step
              // RIGHT leaves the maze at that side and wraps to 0, and the third reaches 1. Going
              // from 0 straight to 1, or to a place outside 0 to 81, would fail here.
              PutPlayer(c.x, TUNNEL_Y, c.direction, Reverse(c.direction));
              for (size_t step = 0; step < c.steps.size(); ++step) {
                PlayerStep();
                EXPECT_EQ(player.sprite->x, c.steps[step]) << "step " << step + 1;
                EXPECT_EQ(player.direction, Reverse(c.direction));
              }
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Tunnel, PlayerTunnelTurnTest,
                         ::testing::Values(TunnelTurnCase{"LeftEnd", 0, LEFT, {81, 0, 1}},
                                           TunnelTurnCase{"RightEnd", 81, RIGHT, {0, 81, 80}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlipCase {
  const char* name;
  uint16_t device;
  // Expected length of the eating sound, as dotSoundLeft holds it right after the step; it depends
  // on the sound device selected.
  uint16_t blip;
};

void PrintTo(const BlipCase& c, std::ostream* out) { *out << c.name; }

class PlayerEatingTest : public PlayerTest, public ::testing::WithParamInterface<BlipCase> {};

TEST_P(PlayerEatingTest, ADotIsEatenFromTheCellTheStepStartsIn) {
  const BlipCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              SelectSoundDevice(c.device, 0);
              // The dot of column 10 on row 23; its tile's pixels begin at (31, 69).
              PutPlayer(30, 68, LEFT, LEFT);
              // Any value but 0 would do: it makes the reset by the eaten dot visible.
              gameState.framesSinceDot = 50;
              bool drawn = false;
              for (int y = 69; y <= 71; ++y) {
                for (int x = 31; x <= 33; ++x) drawn = drawn || BackgroundPixel(x, y) != 0;
              }
              // Without this check the test for black pixels after the step would also pass if the
              // dot had never been drawn. An ASSERT inside the body leaves only the body, not the
              // whole test.
              ASSERT_TRUE(drawn);
              PlayerStep();
              EXPECT_EQ(Cell(10, 23), EMPTY);
              EXPECT_EQ(gameState.score, 10);
              EXPECT_EQ(gameState.dotsLeft, 243);
              EXPECT_EQ(gameState.framesSinceDot, 0);
              EXPECT_EQ(gameState.dotSoundLeft, c.blip);
              for (int y = 69; y <= 71; ++y) {
                for (int x = 31; x <= 33; ++x) EXPECT_EQ(BackgroundPixel(x, y), 0) << x << "," << y;
              }
              // The first step ended at x = 29, which still belongs to column 10, whose centre is
              // 30. The second step therefore looks into the cell just emptied and must not score
              // twice.
              PlayerStep();
              EXPECT_EQ(gameState.score, 10) << "the cell is empty now";
            }),
            0);
  SelectSoundDevice(SOUND_DEVICE_NONE, 0);
}

INSTANTIATE_TEST_SUITE_P(Devices, PlayerEatingTest,
                         ::testing::Values(BlipCase{"OnTheSpeaker", SOUND_DEVICE_SPEAKER, 6},
                                           BlipCase{"OnAnyOtherDevice", 0, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// The house counters before and after one dot: which ghosts are in the house and how long each still waits.
struct CounterCase {
  const char* name;
  // The arrays run by ghost number, as ghosts does.
  std::array<bool, 4> inHouse;
  std::array<int16_t, 4> before;
  std::array<int16_t, 4> after;
};

void PrintTo(const CounterCase& c, std::ostream* out) { *out << c.name; }

class PlayerHouseCounterTest : public PlayerTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(PlayerHouseCounterTest, ADotCountsForTheFirstGhostWaitingInTheHouse) {
  const CounterCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              // Both fields are set for all ghosts, because the choice depends on both: the dot
              // goes to the lowest number that is in the house and has a counter above zero.
              for (size_t i = 0; i < ghosts.size(); ++i) {
                ghosts[i].inHouse = c.inHouse[i];
                ghosts[i].dotCounter = c.before[i];
              }
              // The player starts at x = 40, which belongs to column 13 (centre 39), so a dot put
              // there is eaten by the very first step.
              Cell(13, 23) = DOT;
              PlayerStep();
              for (size_t i = 0; i < ghosts.size(); ++i) EXPECT_EQ(ghosts[i].dotCounter, c.after[i]) << "ghost " << i;
            }),
            0);
}

// In the first case ghost 0 is outside and ghost 1 is at 0, so ghost 2 goes from 30 to 29 while
// ghost 3 keeps its 60: one dot lowers one counter at most. A counter at or below zero no longer
// counts down, so -3 stays -3 and the dot goes to the next ghost.
INSTANTIATE_TEST_SUITE_P(
    Counters, PlayerHouseCounterTest,
    ::testing::Values(
        CounterCase{"TheLowerNumberFirst", {false, true, true, true}, {0, 0, 30, 60}, {0, 0, 29, 60}},
        CounterCase{"AReleasedGhostIsPassedOver", {false, true, true, true}, {0, 0, 0, 60}, {0, 0, 0, 59}},
        CounterCase{"AGhostOutsideIsPassedOver", {false, true, false, true}, {0, 0, 30, 60}, {0, 0, 30, 59}},
        CounterCase{"AnyNumberMayWait", {true, true, true, true}, {0, 5, 30, 60}, {0, 4, 30, 60}},
        CounterCase{"BelowZeroIsReleased", {false, true, true, true}, {0, 0, -3, 60}, {0, 0, -3, 59}},
        CounterCase{"NobodyWaiting", {true, true, true, true}, {0, 0, 0, 0}, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AnEnergizerFrightensAndReversesTheGhostsOutsideTheHouse) {
  ASSERT_EQ(PlayLevel(1, [] {
              // The four ghosts stand for the four cases: a hunting one, one already frightened
              // with little time left, one in the house and one eaten. Only PlayerStep runs, so no
              // ghost moves and a changed direction can come from the energizer alone.
              PutGhost(ghosts[0], 12, 2, LEFT, GHOST_CHASE);
              PutGhost(ghosts[1], 60, 14, UP, GHOST_FRIGHTENED);
              ghosts[1].blueLeft = 100;
              PutGhost(ghosts[2], 36, 41, DOWN, GHOST_SCATTER);
              ghosts[2].inHouse = true;
              PutGhost(ghosts[3], 66, 86, RIGHT, GHOST_EATEN);
              ghosts[3].blueLeft = 7;
              // Left over from ghosts eaten under an earlier energizer; a new one has to start the
              // points at 200 again.
              gameState.ghostPoints = 800;
              // The energizer of the bottom left corner, column 1 of row 23.
              PutPlayer(3, 68, LEFT, LEFT);
              PlayerStep();
              EXPECT_EQ(Cell(1, 23), EMPTY);
              EXPECT_EQ(gameState.score, 10) << "an energizer scores like a dot";
              EXPECT_EQ(gameState.dotsLeft, 243);
              EXPECT_EQ(gameState.blueTimer, 1320);
              EXPECT_EQ(gameState.ghostPoints, 200);
              EXPECT_EQ(ghosts[0].state, GHOST_FRIGHTENED);
              EXPECT_EQ(ghosts[0].direction, RIGHT);
              EXPECT_EQ(ghosts[0].blueLeft, 1320);
              EXPECT_EQ(ghosts[1].state, GHOST_FRIGHTENED);
              EXPECT_EQ(ghosts[1].direction, DOWN) << "a frightened ghost is reversed again";
              EXPECT_EQ(ghosts[1].blueLeft, 1320) << "and gets the full time again";
              EXPECT_EQ(ghosts[2].state, GHOST_SCATTER) << "a ghost in the house is left alone";
              EXPECT_EQ(ghosts[2].direction, DOWN);
              EXPECT_EQ(ghosts[3].state, GHOST_EATEN) << "eyes are left alone";
              EXPECT_EQ(ghosts[3].direction, RIGHT);
              EXPECT_EQ(ghosts[3].blueLeft, 7);
            }),
            0);
}

TEST_F(PlayerTest, AGhostWalkingOutThroughTheDoorIsFrightenedButNotTurnedBack) {
  ASSERT_EQ(PlayLevel(1, [] {
              // On its way out, three pixels below the corridor above the door; the house is behind it.
              PutGhost(ghosts[1], 40, 35, UP, GHOST_CHASE);
              PutPlayer(3, 68, LEFT, LEFT);
              PlayerStep();
              EXPECT_EQ(ghosts[1].state, GHOST_FRIGHTENED);
              EXPECT_EQ(ghosts[1].direction, UP);
              EXPECT_EQ(ghosts[1].blueLeft, 1320);
              // Frightened, it moves in every other step: out of the door and away along the corridor.
              for (int step = 0; step < 12; ++step) GhostStep(ghosts[1]);
              const Sprite& s = *ghosts[1].sprite;
              EXPECT_EQ(s.y, 32) << "on the corridor above the door";
              EXPECT_NE(s.x, 40) << "and gone on along it";
            }),
            0);
}

TEST_F(PlayerTest, TheSecondDirectionIsTakenAtTheFirstOpeningWhileTheWishLeadsNowhere) {
  ASSERT_EQ(PlayLevel(1, [] {
              // Going left on row 23 with up as the second direction: column 13 is shut above, column 12 open.
              PutPlayer(39, 68, LEFT, LEFT);
              // The wish equals the present direction, so it turns nothing and the second
              // direction gets its chance. The first step starts at column 13 and finds it shut;
              // two more reach x = 36, and the fourth turns up with the two pixels of a corner.
              player.secondDirection = UP;
              PlayerStep();
              EXPECT_EQ(player.direction, LEFT);
              PlayerStep();
              PlayerStep();
              EXPECT_EQ(player.direction, LEFT);
              PlayerStep();
              EXPECT_EQ(player.direction, UP);
              EXPECT_EQ(player.sprite->x, 36);
              EXPECT_EQ(player.sprite->y, 66);
              // A wish that turns the player in this step leaves the second direction untried.
              PutPlayer(36, 68, LEFT, RIGHT);
              player.secondDirection = UP;
              PlayerStep();
              EXPECT_EQ(player.direction, RIGHT);
              EXPECT_EQ(player.sprite->x, 37);
            }),
            0);
}

// A key as the BIOS has it: the character in the low byte, the scan code in the high byte.
struct KeyCase {
  const char* name;
  uint16_t key;
  Direction wanted;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class PlayerKeyTest : public PlayerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PlayerKeyTest, ADirectionKeySetsTheWantedDirection) {
  const KeyCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              // Starting from the opposite direction makes sure that the key has to change
              // something, also for LEFT, which is the wish at the start of a level.
              player.wantedDirection = Reverse(c.wanted);
              machine().keyboard().Push(c.key);
              HandleGameKey();
              EXPECT_EQ(player.wantedDirection, c.wanted);
              EXPECT_TRUE(machine().keyboard().Empty()) << "nothing is left of the key";
            }),
            0);
}

// The letters and digits come without a scan code, so they must be recognised by the character
// alone, in both cases. The cursor keys have a zero character and are told apart by the scan code
// in the high byte.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerKeyTest,
    ::testing::Values(KeyCase{"w", 'w', UP}, KeyCase{"W", 'W', UP}, KeyCase{"Eight", '8', UP},
                      KeyCase{"CursorUp", 0x4800, UP}, KeyCase{"d", 'd', RIGHT}, KeyCase{"D", 'D', RIGHT},
                      KeyCase{"Six", '6', RIGHT}, KeyCase{"CursorRight", 0x4D00, RIGHT}, KeyCase{"s", 's', DOWN},
                      KeyCase{"S", 'S', DOWN}, KeyCase{"Two", '2', DOWN}, KeyCase{"CursorDown", 0x5000, DOWN},
                      KeyCase{"a", 'a', LEFT}, KeyCase{"A", 'A', LEFT}, KeyCase{"Four", '4', LEFT},
                      KeyCase{"CursorLeft", 0x4B00, LEFT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, OtherKeysLeaveTheWayAloneAndOnlyEscapeEndsTheGame) {
  ASSERT_EQ(PlayLevel(1, [&] {
              gameState.soundOn = true;
              // "J" without the joystick switch, a letter that means nothing, an extended key that means nothing
              // (its second byte is taken with it) and the sound toggle.
              for (const uint16_t key : {uint16_t{'j'}, uint16_t{'x'}, uint16_t{0x3B00}, uint16_t{'o'}}) {
                machine().keyboard().Push(key);
                HandleGameKey();
                EXPECT_EQ(player.wantedDirection, LEFT) << key;
                EXPECT_EQ(gameState.lives, 3) << key;
                EXPECT_TRUE(machine().keyboard().Empty()) << key;
              }
              EXPECT_FALSE(gameState.soundOn) << "O switches the sound off";
              machine().keyboard().Push(0x011B);
              HandleGameKey();
              EXPECT_EQ(gameState.lives, 0);
            }),
            0);
}

TEST_F(PlayerTest, OneKeyIsReadAtATime) {
  ASSERT_EQ(PlayLevel(1, [&] {
              machine().keyboard().Push('w');
              machine().keyboard().Push(0x4D00);
              // The keys come out in the order they went in. One call must leave the second key in
              // the buffer, and a call with an empty buffer must return without waiting for a key.
              HandleGameKey();
              EXPECT_EQ(player.wantedDirection, UP);
              HandleGameKey();
              EXPECT_EQ(player.wantedDirection, RIGHT);
              HandleGameKey();
              EXPECT_EQ(player.wantedDirection, RIGHT) << "with no key waiting nothing changes";
            }),
            0);
}

// The calibration screen during play as the shell has it: it notes where it was centred and whether the maze
// area was blue under it, and answers as told.
struct Calibration {
  uint8_t cx;
  bool overBlue;
};
// CalibrationStandIn gets nothing but the centre, so it reports through these variables. They
// outlive a test: the list has to be cleared first and the answer set before each key.
std::vector<Calibration> calibrations;
bool calibrationAnswer = false;

bool MazeAreaBlue() {
  const pc::DisplayMemory screen = pc::VideoMemory();
  for (int y = 0; y <= 92; ++y) {
    for (int x = 0; x <= 84; ++x) {
      // A row of the screen has 80 cells of a character and an attribute byte, 160 bytes in all,
      // and a cell shows two pixels side by side. The attribute of pixel x is at offset x | 1:
      // pixels 2 and 3 both use byte 3, the even one its low half, the odd one its high half.
      const uint8_t attribute = screen[static_cast<size_t>(y * 160 + (x | 1))];
      if (((x & 1) == 0 ? attribute & 0x0F : attribute >> 4) != 1) return false;
    }
  }
  return true;
}

bool CalibrationStandIn(uint8_t cx) {
  // The screen has to be examined here, during the call, because the maze is drawn again before
  // HandleGameKey returns.
  calibrations.push_back({cx, MazeAreaBlue()});
  return calibrationAnswer;
}

TEST_F(PlayerTest, JCalibratesTheJoystickOverTheMazeOnlyWithTheSwitchAndPlayGoesOnWithoutCatchingUp) {
  calibrations.clear();
  ASSERT_EQ(PlayLevel(1, [&] {
              SetJoystickCalibration(CalibrationStandIn);
              machine().keyboard().Push('J');
              HandleGameKey();
              EXPECT_TRUE(calibrations.empty()) << "not without the /joy switch";

              gameState.joystickPresent = true;
              gameState.soundOn = true;
              const Sprite& sprite = *player.sprite;
              // The answer decides joystickOn, so the first round switches the joystick on and the
              // second switches it off again. The rounds also cover both the capital and the small
              // letter.
              for (const bool answer : {true, false}) {
                calibrationAnswer = answer;
                // The voice and the tick count are set again in each round, since the key handler
                // clears both. A count left at 7 would make the game run frames for the time spent
                // on the calibration screen.
                SetVoice(0, 440, 11, 0);
                TickCount = 7;
                machine().keyboard().Push(answer ? 'J' : 'j');
                HandleGameKey();
                EXPECT_EQ(gameState.joystickOn, answer);
                EXPECT_EQ(TickCount, 0) << "no frames to catch up";
                EXPECT_EQ(VoiceFrequency(0), 0) << "the sound stopped for the screen";
                EXPECT_TRUE(Shows(0, 0, 84, 92, 0)) << "the maze is back";
                EXPECT_TRUE(Shows(sprite.x, sprite.y, sprite.x + 4, sprite.y + 4, 14)) << "and the player on it";
              }
              // Two calls for two keys: each press with the switch calibrates once, and the first
              // press without it adds nothing.
              ASSERT_EQ(calibrations.size(), 2u);
              for (const Calibration& calibration : calibrations) {
                EXPECT_EQ(calibration.cx, 43) << "centred on the maze";
                EXPECT_TRUE(calibration.overBlue);
              }
            }),
            0);
}

// Deflections in axis-0 counts from the centre, with dead zones of 30.
struct StickCase {
  const char* name;
  int16_t joyX;
  int16_t joyY;
  Direction wanted;  // from LEFT
  Direction second;
};

void PrintTo(const StickCase& c, std::ostream* out) { *out << c.name; }

class MapJoystickTest : public PlayerTest, public ::testing::WithParamInterface<StickCase> {};

// Runs without a level, since the mapping reads just the deflections and dead zones and writes the
// two directions.
TEST_P(MapJoystickTest, TheLargerDeflectionBeyondItsDeadZoneSteers) {
  const StickCase& c = GetParam();
  gameState.deadZoneX = 30;
  gameState.deadZoneY = 30;
  gameState.joyX = c.joyX;
  gameState.joyY = c.joyY;
  // Both directions get a value beforehand, so that a case can show one being kept and the other
  // being cleared: at rest LEFT stays, while DOWN must become NO_DIRECTION.
  player.wantedDirection = LEFT;
  player.secondDirection = DOWN;
  MapJoystick();
  EXPECT_EQ(player.wantedDirection, c.wanted);
  EXPECT_EQ(player.secondDirection, c.second);
}

// A deflection has to exceed the dead zone: 30 does nothing, 31 steers. For the second direction
// 64 * 15 / 16 = 60, so 60 beside 64 counts and 59 does not. The last case holds the extremes: the
// magnitude of -32768 is 32768, which does not fit into 16 signed bits, so it must be compared in
// a wider type to win over 32767.
INSTANTIATE_TEST_SUITE_P(
    Deflections, MapJoystickTest,
    ::testing::Values(StickCase{"Right", 40, 0, RIGHT, NO_DIRECTION}, StickCase{"Left", -40, 5, LEFT, NO_DIRECTION},
                      StickCase{"Down", 3, 40, DOWN, NO_DIRECTION}, StickCase{"Up", 0, -40, UP, NO_DIRECTION},
                      // Exactly diagonal: the vertical way wins, the horizontal one comes second.
                      StickCase{"DownRight", 40, 40, DOWN, RIGHT}, StickCase{"DownLeft", -40, 40, DOWN, LEFT},
                      StickCase{"UpRight", 40, -40, UP, RIGHT}, StickCase{"UpLeft", -40, -40, UP, LEFT},
                      // Near a diagonal the smaller deflection is second from 15/16 of the larger on.
                      StickCase{"FifteenSixteenthsDown", 64, 60, RIGHT, DOWN},
                      StickCase{"FourteenSixteenthsDown", 64, 59, RIGHT, NO_DIRECTION},
                      StickCase{"FifteenSixteenthsLeft", -60, -64, UP, LEFT},
                      StickCase{"FourteenSixteenthsLeft", -59, -64, UP, NO_DIRECTION},
                      // Within the dead zone the way stays as it was; only the second direction goes.
                      StickCase{"AtRest", 0, 0, LEFT, NO_DIRECTION},
                      StickCase{"EdgeOfTheDeadZoneRight", 30, 29, LEFT, NO_DIRECTION},
                      StickCase{"EdgeOfTheDeadZoneUp", 10, -30, LEFT, NO_DIRECTION},
                      StickCase{"JustOutOfTheDeadZoneRight", 31, 0, RIGHT, NO_DIRECTION},
                      StickCase{"JustOutOfTheDeadZoneDown", 0, 31, DOWN, NO_DIRECTION},
                      StickCase{"FarLeft", -32768, 32767, LEFT, DOWN}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, AResetPutsThePlayerBackAtItsStartFacingLeft) {
  ASSERT_EQ(PlayLevel(1, [] {
              // The position, the three directions and the animation step all get values other
              // than those of the start, so each of these expectations needs a write by
              // PlayerReset.
              PutPlayer(66, 86, UP, DOWN);
              player.secondDirection = RIGHT;
              player.animStep = 6;
              PlayerReset();
              EXPECT_EQ(player.sprite->x, 40);
              EXPECT_EQ(player.sprite->y, 68);
              // The old position has to move along with the new one, as in the tunnel; otherwise
              // the sprite would seem to have come from (66, 86).
              EXPECT_EQ(player.sprite->oldX, 40);
              EXPECT_EQ(player.sprite->oldY, 68);
              EXPECT_EQ(player.sprite->frame, 76);
              EXPECT_EQ(player.direction, LEFT);
              EXPECT_EQ(player.wantedDirection, LEFT);
              EXPECT_EQ(player.secondDirection, NO_DIRECTION);
              EXPECT_EQ(player.animStep, 0);
            }),
            0);
}

}  // namespace
}  // namespace test
