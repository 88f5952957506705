/*
 * Puts the player and ghosts at chosen pixels, calls CheckCollisions and checks what the touch did
 * to the score, the lives and the actors. The call returns only after the points displays, the
 * death and the READY! or GAME OVER pause it starts, so a SampleEvery callback watches the screen,
 * the score or the voice while it runs. Now, read before and after, gives its length, which is
 * compared in frames of FRAME_US. Where the set-up must not be sampled, a flag set just before the
 * call opens the sampler and is cleared just after it.
 */
#include "game/collisions.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/bonus_item.h"
#include "game/ghosts.h"
#include "game/maze.h"
#include "game/player.h"
#include "sound/devices/voice_driver.h"
#include "sound/sound_backend.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "video/sprites.h"

namespace test {
namespace {

class CollisionTest : public GameTest {
 protected:
  // The 5 by 5 block of the screen at (x, y).
  std::array<uint8_t, 25> Block(int x, int y) {
    std::array<uint8_t, 25> block{};
    // Goes row by row: i = 7 reads the pixel at (x + 2, y + 1). The copy can be compared as a
    // whole to notice a change of picture.
    for (int i = 0; i < 25; ++i) block[static_cast<size_t>(i)] = Pixel(x + i % 5, y + i / 5);
    return block;
  }
};

// Where the player is in these tests: column 12 of row 23.
constexpr int16_t PX = 36, PY = 68;

TEST_F(CollisionTest, GhostsEatenAfterOneEnergizerScoreTwiceTheOneBefore) {
  std::vector<int32_t> scores;  // as each points display shows
  // The four ghosts are eaten within a single call, so the scores in between can be seen only from
  // a sampler. It stores a score when it differs from the last one stored, which leaves one entry
  // for each display.
  SampleEvery(1000, [&scores] {
    if (gameState.score != 0 && (scores.empty() || scores.back() != gameState.score)) {
      scores.push_back(gameState.score);
    }
  });
  double pause = 0;
  ASSERT_EQ(PlayLevel(1, [&] {
              PutPlayer(PX, PY, LEFT, LEFT);
              for (Ghost& ghost : ghosts) PutGhost(ghost, PX, PY, LEFT, GHOST_FRIGHTENED);
              const uint64_t start = Now();
              CheckCollisions();
              pause = static_cast<double>(Now() - start);
              for (const Ghost& ghost : ghosts) EXPECT_EQ(ghost.state, GHOST_EATEN) << "ghost " << ghost.number;
              // The value is doubled after each ghost: 200, 400, 800 and 1600 are paid out, and
              // 3200 stands ready for a next one. The running sums are the 200, 600, 1400 and 3000
              // expected below.
              EXPECT_EQ(gameState.ghostPoints, 3200);
              EXPECT_EQ(gameState.lives, 3);
            }),
            0);
  EXPECT_EQ(scores, (std::vector<int32_t>{200, 600, 1400, 3000}));
  EXPECT_NEAR(pause, 4 * 90 * FRAME_US, FRAME_US) << "a points display of 90 frames for each, with sound off";
}

struct TouchCase {
  const char* name;
  int16_t dx;
  int16_t dy;
  bool touches;
};

void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }

class CollisionTouchTest : public CollisionTest, public ::testing::WithParamInterface<TouchCase> {};

// A frightened ghost makes the touch cheap to see: it turns into eyes and pays 200, with no death
// and no restart that would move the actors away.
TEST_P(CollisionTouchTest, AGhostTouchesWithinOnePixelEachWay) {
  const TouchCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              PutPlayer(PX, PY, LEFT, LEFT);
              PutGhost(ghosts[0], static_cast<int16_t>(PX + c.dx), static_cast<int16_t>(PY + c.dy), LEFT,
                       GHOST_FRIGHTENED);
              CheckCollisions();
              EXPECT_EQ(ghosts[0].state, c.touches ? GHOST_EATEN : GHOST_FRIGHTENED);
              EXPECT_EQ(gameState.score, c.touches ? 200 : 0);
            }),
            0);
}

// Both distances must be at most 1. Each case that misses has one axis within reach, as in
// TwoAbove with -1 and -2, so a test that accepted either axis alone would fail here.
INSTANTIATE_TEST_SUITE_P(Distances, CollisionTouchTest,
                         ::testing::Values(TouchCase{"Same", 0, 0, true}, TouchCase{"RightAndBelow", 1, 1, true},
                                           TouchCase{"LeftAndAbove", -1, -1, true},
                                           TouchCase{"TwoRight", 2, 0, false}, TouchCase{"TwoLeft", -2, 0, false},
                                           TouchCase{"TwoBelow", 0, 2, false}, TouchCase{"TwoAbove", -1, -2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ghosts 0 and 1 both on the player: they are met in number order, and a death ends the test of the step.
struct OrderCase {
  const char* name;
  uint16_t first;
  uint16_t second;
  int32_t score;
  uint16_t lives;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class CollisionOrderTest : public CollisionTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CollisionOrderTest, TheGhostsAreMetInNumberOrder) {
  const OrderCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              PutPlayer(PX, PY, LEFT, LEFT);
              PutGhost(ghosts[0], PX, PY, LEFT, c.first);
              // One pixel beside the player still counts as a touch, so both ghosts are within
              // reach and only their order and states decide the result.
              PutGhost(ghosts[1], static_cast<int16_t>(PX + 1), PY, LEFT, c.second);
              CheckCollisions();
              EXPECT_EQ(gameState.score, c.score);
              EXPECT_EQ(gameState.lives, c.lives);
            }),
            0);
}

// Score and lives together show which ghosts were handled. Chase then frightened gives 0 and 2,
// because the catch stops the loop before ghost 1 is eaten; frightened then chase gives 200 and 2,
// because both are handled. Two catching ghosts cost one life, not two, and eyes neither pay nor
// kill nor stop the loop.
INSTANTIATE_TEST_SUITE_P(
    Pairs, CollisionOrderTest,
    ::testing::Values(OrderCase{"ACatchEndsTheTestBeforeAFrightenedGhost", GHOST_CHASE, GHOST_FRIGHTENED, 0, 2},
                      OrderCase{"OneDeathForTwoCatches", GHOST_SCATTER, GHOST_CHASE, 0, 2},
                      OrderCase{"AFrightenedGhostFirstIsEatenBeforeTheCatch", GHOST_FRIGHTENED, GHOST_CHASE, 200, 2},
                      OrderCase{"EyesPassThroughThePlayer", GHOST_EATEN, GHOST_FRIGHTENED, 200, 3},
                      OrderCase{"NothingButEyes", GHOST_EATEN, GHOST_EATEN, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollisionTest, AGhostWhoseFrightenedTimeRanOutInTheStepIsDeadly) {
  ASSERT_EQ(PlayLevel(1, [] {
              PutPlayer(11, 2, LEFT, LEFT);
              PutGhost(ghosts[0], 12, 2, LEFT, GHOST_FRIGHTENED);
              // One GhostStep uses up these 6, so the ghost arrives on the player no longer
              // frightened. The order matters: the state must be brought up to date before the
              // collision test, or the player would get 200 points instead of dying.
              ghosts[0].blueLeft = 6;
              GhostStep(ghosts[0]);
              // A failure here leaves just the lambda, so the checks after it are skipped but the
              // level still ends in the usual way.
              ASSERT_EQ(ghosts[0].sprite->x, 11);
              CheckCollisions();
              EXPECT_EQ(gameState.lives, 2);
              EXPECT_EQ(gameState.score, 0);
            }),
            0);
}

struct BonusCase {
  const char* name;
  int16_t timer;
  int16_t dx;
  bool eaten;
};

void PrintTo(const BonusCase& c, std::ostream* out) { *out << c.name; }

class CollisionBonusTest : public CollisionTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(CollisionBonusTest, TheBonusItemIsEatenOnlyWhileItsTimerRuns) {
  const BonusCase& c = GetParam();
  ASSERT_EQ(PlayLevel(2, [&] {
              BonusAppear();
              // Replaces the random time that BonusAppear drew, so that the case decides whether
              // the item can still be eaten.
              bonusItem.timer = c.timer;
              PutPlayer(static_cast<int16_t>(BONUS_X + c.dx), BONUS_Y, LEFT, LEFT);
              CheckCollisions();
              EXPECT_EQ(gameState.score, c.eaten ? 300 : 0);
              // An eaten item is parked like one whose time is over: frame 95, x 154, timer 0. If
              // it is not eaten, frame, place and timer stay untouched, even with the player on it
              // at timer 0, when the item is still visible for its last step.
              EXPECT_EQ(bonusItem.sprite->frame, c.eaten ? 95 : 57);
              EXPECT_EQ(bonusItem.sprite->x, c.eaten ? 154 : BONUS_X);
              EXPECT_EQ(bonusItem.timer, c.eaten ? 0 : c.timer);
            }),
            0);
}

// The reach is the same one pixel as for a ghost: 1 off is eaten, even with a timer of 1, and 2
// off is not.
INSTANTIATE_TEST_SUITE_P(Bonus, CollisionBonusTest,
                         ::testing::Values(BonusCase{"OnIt", 100, 0, true}, BonusCase{"OnePixelOff", 1, -1, true},
                                           BonusCase{"TwoPixelsOff", 100, 2, false},
                                           BonusCase{"TimeUp", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the ghosts first, the death would hide the item before it was tested and the score would
// stay 0. Here the player gets the 100 and then loses the life.
TEST_F(CollisionTest, TheBonusItemIsTestedBeforeTheGhosts) {
  ASSERT_EQ(PlayLevel(1, [] {
              BonusAppear();
              PutPlayer(BONUS_X, BONUS_Y, LEFT, LEFT);
              PutGhost(ghosts[3], BONUS_X, BONUS_Y, LEFT, GHOST_CHASE);
              CheckCollisions();
              EXPECT_EQ(gameState.score, 100);
              EXPECT_EQ(gameState.lives, 2);
            }),
            0);
}

TEST_F(CollisionTest, ACatchPlaysTheDeathAndRestartsTheLevelWhereItWas) {
  std::optional<uint64_t> readyShown;
  std::vector<std::pair<uint64_t, std::array<uint8_t, 25>>> images;
  bool dying = false;
  SampleEvery(1000, [&] {
    if (!dying) return;
    const std::array<uint8_t, 25> block = Block(PX, PY);
    // Keeps the time at which each new picture was first seen, so the gap between neighbouring
    // entries is how long a picture stayed on.
    if (images.empty() || images.back().second != block) images.emplace_back(Now(), block);
    // Only the first sighting is stored, which gives the moment READY! comes on and not the last
    // sample that shows it.
    if (!readyShown && Shows(32, 50, 57, 57, 14)) readyShown = Now();
  });
  double start = 0, end = 0;
  ASSERT_EQ(PlayLevel(1, [&] {
              // The set-up moves everything away from its starting value, so the checks after the
              // call can tell what the restart resets from what it keeps. The actors, the house
              // counters and the bonus item are reset; the maze, the dots left, the blue timer and
              // the ghost points are kept.
              Cell(12, 23) = EMPTY;
              gameState.dotsLeft = 200;
              ghosts[2].dotCounter = 4;
              BonusAppear();
              PutPlayer(PX, PY, UP, UP);
              PutGhost(ghosts[0], PX, PY, LEFT, GHOST_CHASE);
              PutGhost(ghosts[1], 66, 86, RIGHT, GHOST_FRIGHTENED);
              gameState.blueTimer = 500;
              gameState.ghostPoints = 400;
              UpdateSprites();
              dying = true;
              start = static_cast<double>(Now());
              CheckCollisions();
              end = static_cast<double>(Now());
              dying = false;
              EXPECT_EQ(gameState.lives, 2);
              EXPECT_EQ(player.sprite->x, 40);
              EXPECT_EQ(player.sprite->y, 68);
              EXPECT_EQ(player.direction, LEFT);
              EXPECT_EQ(ghosts[0].sprite->x, 40);
              EXPECT_EQ(ghosts[0].sprite->y, 32);
              EXPECT_EQ(ghosts[1].state, GHOST_SCATTER);
              EXPECT_EQ(ghosts[2].dotCounter, 30) << "the house counters start again";
              EXPECT_EQ(bonusItem.timer, 0);
              EXPECT_EQ(bonusItem.sprite->frame, 95);
              EXPECT_EQ(Cell(12, 23), EMPTY) << "the eaten dots stay eaten";
              EXPECT_EQ(gameState.dotsLeft, 200);
              EXPECT_EQ(gameState.blueTimer, 500);
              EXPECT_EQ(gameState.ghostPoints, 400);
              EXPECT_FALSE(Shows(32, 50, 57, 57, 14)) << "READY! is taken off again";
              // The spare lives exclude the one in play: with 2 lives left one picture is drawn,
              // and the place of a second, 6 pixels to the right, is empty.
              EXPECT_TRUE(Shows(2, 94, 6, 98, 14)) << "one spare life";
              EXPECT_FALSE(Shows(8, 94, 12, 98, 14));
            }),
            0);
  // 285 frames in all: 120 of death, 45 of pause and 120 of READY!.
  EXPECT_NEAR(end - start, (120 + 45 + 120) * FRAME_US, FRAME_US);
  // Stops the test if READY! was never seen, because the next line reads the optional's value.
  ASSERT_TRUE(readyShown);
  EXPECT_NEAR(static_cast<double>(*readyShown) - start, (120 + 45) * FRAME_US, FRAME_US);
  // The player vanishes with the other actors, then its eight death pictures show for 15 frames each; the last
  // stays on through the pause of 45 frames.
  ASSERT_EQ(images.size(), 10u);
  // Entry 0 is what stood there before the first death picture, entries 1 to 8 are the pictures,
  // and entry 9 is what follows them. The loop therefore checks the seven gaps between the eight
  // pictures.
  for (size_t k = 2; k < 9; ++k) {
    EXPECT_NEAR(static_cast<double>(images[k].first - images[k - 1].first), 15 * FRAME_US, 1000) << "picture " << k;
  }
  // The animation's final picture has 14 frames and not 15 before the pause begins: 7 * 15 + 14 =
  // 119, the same frame at which the second knock ends in the sound test.
  EXPECT_NEAR(static_cast<double>(images[9].first - images[8].first), (14 + 45) * FRAME_US, 1000);
}

TEST_F(CollisionTest, TheDeathSoundWailsThenKnocksTwice) {
  std::vector<std::pair<uint64_t, uint16_t>> sounds;
  bool dying = false;
  // Samples twice as often as the picture tests, since the moments are compared to within a fifth
  // of a frame. Equal pitches in a row become one entry, so the list counts changes of pitch and
  // not frames.
  SampleEvery(500, [&] {
    if (dying && (sounds.empty() || sounds.back().second != VoiceFrequency(0))) {
      sounds.emplace_back(Now(), VoiceFrequency(0));
    }
  });
  ASSERT_EQ(PlayLevel(1, [&] {
              gameState.soundOn = true;
              PutPlayer(PX, PY, LEFT, LEFT);
              PutGhost(ghosts[0], PX, PY, LEFT, GHOST_CHASE);
              dying = true;
              CheckCollisions();
              dying = false;
            }),
            0);
  // Silence, 81 pitches of the wail, then off, a knock, off, a knock, off.
  ASSERT_EQ(sounds.size(), 87u);
  EXPECT_EQ(sounds[0].second, 0);
  EXPECT_EQ(sounds[1].second, 880);
  EXPECT_EQ(sounds[2].second, 1011);
  EXPECT_EQ(sounds[3].second, 1083);
  EXPECT_EQ(sounds[80].second, 633);
  EXPECT_EQ(sounds[81].second, 496);
  const std::vector<uint16_t> knocks{0, 55, 0, 55, 0};
  for (size_t k = 0; k < knocks.size(); ++k) EXPECT_EQ(sounds[82 + k].second, knocks[k]);
  // Frames 85, 90, 100 and 110 of the animation, and the end of its last frame.
  const auto after = [&](size_t k) { return static_cast<double>(sounds[k].first - sounds[1].first) / FRAME_US; };
  EXPECT_NEAR(after(82), 85, 0.2);
  EXPECT_NEAR(after(83), 90, 0.2);
  EXPECT_NEAR(after(84), 100, 0.2);
  EXPECT_NEAR(after(85), 110, 0.2);
  EXPECT_NEAR(after(86), 119, 0.2);
}

TEST_F(CollisionTest, WithSoundOffTheDeathIsSilentAndJustAsLong) {
  double length = 0;
  ASSERT_EQ(PlayLevel(1, [&] {
              // A marker pitch. If the death code wrote to the voice at all with sound off, even a
              // 0 to silence it, 123 would be gone afterwards.
              SetVoice(0, 123, 11, 0);
              PutPlayer(PX, PY, LEFT, LEFT);
              PutGhost(ghosts[0], PX, PY, LEFT, GHOST_CHASE);
              const uint64_t start = Now();
              CheckCollisions();
              length = static_cast<double>(Now() - start);
              EXPECT_EQ(VoiceFrequency(0), 123);
              EXPECT_EQ(gameState.lives, 2);
            }),
            0);
  // The same 285 frames as in the restart test, so the waiting does not depend on sounds being
  // played.
  EXPECT_NEAR(length, (120 + 45 + 120) * FRAME_US, FRAME_US);
}

TEST_F(CollisionTest, EscapeInThePointsPauseAndACatchInTheSameStepEndTheGame) {
  ASSERT_EQ(PlayLevel(1, [&] {
              // Starting from 2 separates the causes: the catch alone would leave 1 life, so 0
              // afterwards shows that ESC took effect. The catch that follows must then leave the
              // 0 as it is.
              gameState.lives = 2;
              gameState.soundOn = true;  // the points sweep reads the keys
              PutPlayer(PX, PY, LEFT, LEFT);
              PutGhost(ghosts[0], PX, PY, LEFT, GHOST_FRIGHTENED);
              ghosts[0].blueLeft = 5000;
              PutGhost(ghosts[1], PX, PY, RIGHT, GHOST_CHASE);
              // The key has to arrive while CheckCollisions is already running, so it is scheduled
              // on the machine's clock, 20 frames ahead and inside the points pause.
              machine().At(Now() + 20 * static_cast<uint64_t>(FRAME_US), [this] { machine().keyboard().Push(0x011B); });
              CheckCollisions();
              EXPECT_EQ(gameState.score, 200) << "the frightened ghost was eaten first";
              EXPECT_EQ(gameState.lives, 0) << "no life below none";
              EXPECT_TRUE(Shows(26, 40, 62, 47, 14)) << "GAME OVER";
            }),
            0);
}

TEST_F(CollisionTest, TheLastLifeLostShowsGameOverFor240Frames) {
  std::optional<uint64_t> gameOverShown;
  bool readyShown = false;
  bool dying = false;
  SampleEvery(1000, [&] {
    if (!dying) return;
    if (!gameOverShown && Shows(26, 40, 62, 47, 14)) gameOverShown = Now();
    // Remembers READY! once it has been seen in any sample, so even a short appearance during the
    // call fails the test.
    readyShown = readyShown || Shows(32, 50, 57, 57, 14);
  });
  double start = 0, end = 0;
  ASSERT_EQ(PlayLevel(1, [&] {
              gameState.lives = 1;
              PutPlayer(PX, PY, LEFT, LEFT);
              PutGhost(ghosts[0], PX, PY, LEFT, GHOST_CHASE);
              dying = true;
              start = static_cast<double>(Now());
              CheckCollisions();
              end = static_cast<double>(Now());
              dying = false;
              EXPECT_EQ(gameState.lives, 0);
              EXPECT_TRUE(Shows(26, 40, 62, 47, 14)) << "GAME OVER stays for the end of the game";
            }),
            0);
  ASSERT_TRUE(gameOverShown);
  // GAME OVER comes at frame 165, the moment at which READY! appears when a life is left.
  EXPECT_NEAR(static_cast<double>(*gameOverShown) - start, (120 + 45) * FRAME_US, FRAME_US);
  // 405 frames: the 165 of death and pause as before, then 240 of GAME OVER in place of the 120 of
  // READY!.
  EXPECT_NEAR(end - start, (120 + 45 + 240) * FRAME_US, FRAME_US);
  EXPECT_FALSE(readyShown);
}

}  // namespace
}  // namespace test
