/*
 * Plays the game under test control and checks when the bonus item comes, how long it stays and
 * what takes it away. The tests on PlayGame arrange the state in one step's callback, let the
 * game's own step run, and look at the outcome in a later callback; they end the game by setting
 * the lives to 0. The tests on PlayLevel call BonusAppear and BonusTick directly, so no game step
 * blurs the timer. Both kinds read and write the game's shared globals, chiefly bonusItem and
 * gameState.
 */
#include "game/bonus_item.h"

#include <gtest/gtest.h>

#include <string>

#include "game/ghosts.h"
#include "game/maze.h"
#include "game/player.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "video/sprites.h"

namespace test {
namespace {

constexpr uint16_t HIDDEN = 95;

class BonusItemTest : public GameTest {
 protected:
  // Hidden means parked, not removed: the sprite keeps existing with its own frame and place, and
  // the timer is 0. All four values are checked because a timer of 0 alone does not mean hidden;
  // the item still shows for one step at 0.
  static void ExpectHidden() {
    EXPECT_EQ(bonusItem.sprite->frame, HIDDEN);
    EXPECT_EQ(bonusItem.sprite->x, 154);
    EXPECT_EQ(bonusItem.sprite->y, 0);
    EXPECT_EQ(bonusItem.timer, 0);
  }
  // Looks at the screen, not at the sprite's fields, so it tells whether the item has really been
  // drawn or erased.
  bool ItemShows() { return Lit(BONUS_X, BONUS_Y, BONUS_X + 4, BONUS_Y + 4); }
};

struct AppearCase {
  const char* name;
  uint16_t dotsLeft;
  bool shown;
};

// GoogleTest finds this by argument type and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const AppearCase& c, std::ostream* out) { *out << c.name; }

class BonusAppearTest : public BonusItemTest, public ::testing::WithParamInterface<AppearCase> {};

TEST_P(BonusAppearTest, TheItemComesAt174And74DotsLeft) {
  const AppearCase& c = GetParam();
  ASSERT_EQ(PlayGame([&](int step) {
              if (step == 1) {
                // Without dots in the maze the player cannot eat one and move the count away from
                // the value set here.
                ClearDots();
                gameState.dotsLeft = c.dotsLeft;
                return;
              }
              if (c.shown) {
                EXPECT_EQ(bonusItem.sprite->frame, 56);
                EXPECT_EQ(bonusItem.sprite->x, BONUS_X);
                EXPECT_EQ(bonusItem.sprite->y, BONUS_Y);
                // Placed and already counted once in this step.
                EXPECT_GE(bonusItem.timer, 179);
                EXPECT_LE(bonusItem.timer, 198);
              } else {
                // One dot to either side of 174 or 74 must leave the item parked, so the count is
                // compared for equality and not as a threshold.
                ExpectHidden();
              }
              gameState.lives = 0;
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Dots, BonusAppearTest,
                         ::testing::Values(AppearCase{"At175", 175, false}, AppearCase{"At174", 174, true},
                                           AppearCase{"At173", 173, false}, AppearCase{"At75", 75, false},
                                           AppearCase{"At74", 74, true}, AppearCase{"At73", 73, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The item's time, in steps, from the smallest and the largest draw of 0 to 119.
struct TimerCase {
  const char* name;
  uint16_t level;
  uint16_t draw;
  uint16_t frame;
  // The expected times equal (1080 + draw) divided by 6, 5 or 4 and rounded down: 1080 / 6 = 180
  // and 1199 / 6 = 199 on level 1, 1199 / 5 = 239 on level 2, 1199 / 4 = 299 on level 5.
  int16_t timer;
};

void PrintTo(const TimerCase& c, std::ostream* out) { *out << c.name; }

class BonusTimerTest : public BonusItemTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(BonusTimerTest, TheItemStaysNineToTenSecondsCountedInSteps) {
  const TimerCase& c = GetParam();
  ASSERT_EQ(PlayLevel(c.level, [&] {
              // Fixes the outcome of the draw from 120 values, so that the time can be compared
              // exactly. BonusAppear is called outside a step, which is why 180 is seen here and
              // 179 in a played game.
              ArrangeRandom(120, c.draw);
              BonusAppear();
              EXPECT_EQ(bonusItem.timer, c.timer);
              EXPECT_EQ(bonusItem.sprite->frame, c.frame);
              EXPECT_EQ(bonusItem.sprite->x, BONUS_X);
              EXPECT_EQ(bonusItem.sprite->y, BONUS_Y);
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BonusTimerTest,
    ::testing::Values(TimerCase{"Level1Shortest", 1, 0, 56, 180}, TimerCase{"Level1Longest", 1, 119, 56, 199},
                      TimerCase{"Level2Shortest", 2, 0, 57, 216}, TimerCase{"Level2Longest", 2, 119, 57, 239},
                      TimerCase{"Level5Shortest", 5, 0, 59, 270}, TimerCase{"Level5Longest", 5, 119, 59, 299},
                      TimerCase{"Level22", 22, 119, 63, 239}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BonusItemTest, TheItemGoesOneStepAfterItsTimeIsCountedDown) {
  ASSERT_EQ(PlayLevel(1, [&] {
              ExpectHidden();
              BonusAppear();
              // From its parking place the item jumps too far for one update to show it.
              UpdateSprites();
              EXPECT_FALSE(ItemShows());
              UpdateSprites();
              EXPECT_TRUE(ItemShows());
              // Shortens the drawn time: the two ticks take it to 1 and 0, and the third finds 0
              // and hides the item.
              bonusItem.timer = 2;
              BonusTick();
              BonusTick();
              EXPECT_EQ(bonusItem.timer, 0);
              EXPECT_EQ(bonusItem.sprite->frame, 56) << "still there at 0";
              BonusTick();
              ExpectHidden();
              // No UpdateSprites comes between the tick and this check, so BonusTick itself has to
              // clear the item from the screen.
              EXPECT_FALSE(ItemShows()) << "taken off the screen";
              // A tick on a hidden item must change nothing; the timer stays at 0 and does not run
              // below it.
              BonusTick();
              ExpectHidden();
            }),
            0);
}

// One draw more or less would shift each later random number of the game, so the test compares the
// generator's next result with the one computed from the seed.
TEST_F(BonusItemTest, AppearingDrawsOneRandomNumber) {
  ASSERT_EQ(PlayLevel(1, [] {
              constexpr uint32_t SEED = 0x2468ACE0;
              SetRandomSeed(SEED);
              BonusAppear();
              // The draw after one draw is the second from the seed.
              EXPECT_EQ(Random(65535), Drawn(NextSeed(NextSeed(SEED)), 65535));
            }),
            0);
}

TEST_F(BonusItemTest, WhileTheDotsStayAt174TheItemIsPlacedAgainEveryStep) {
  ASSERT_EQ(PlayGame([](int step) {
              if (step == 1) {
                ClearDots();
                gameState.dotsLeft = 174;
                return;
              }
              // A count from at most 198 down would be below 179 by now.
              EXPECT_GE(bonusItem.timer, 179) << "step " << step;
              // Step 40 is late enough for any draw: a timer of 198 seen in step 2 and counted
              // down without a new placing would be 160 here.
              if (step == 40) gameState.lives = 0;
            }),
            0);
}

TEST_F(BonusItemTest, AnItemEatenWhileTheDotsStayAt174ComesBackInTheSameStep) {
  ASSERT_EQ(PlayGame([](int step) {
              if (step == 1) {
                ClearDots();
                gameState.dotsLeft = 174;
              }
              if (step == 2) {
                // One pixel right of the item, going left: the next step takes the player onto it.
                PutPlayer(static_cast<int16_t>(BONUS_X + 1), BONUS_Y, LEFT, LEFT);
              }
              if (step == 3) {
                // The score is the proof that the item was eaten, since after the new placing its
                // sprite and timer look as they did before.
                EXPECT_EQ(gameState.score, 100);
                EXPECT_EQ(bonusItem.sprite->x, BONUS_X);
                EXPECT_EQ(bonusItem.sprite->frame, 56);
                EXPECT_GE(bonusItem.timer, 179);
                gameState.lives = 0;
              }
            }),
            0);
}

TEST_F(BonusItemTest, ADeathTakesTheItemAwayUnlessTheDotsStillCallForIt) {
  // Both games place the item at 174 dots first; they differ just in the count that holds when the
  // player dies. At 174 the item is hidden by the death and placed again, at 173 it stays hidden.
  for (const uint16_t dots : {174, 173}) {
    ASSERT_EQ(PlayGame([&](int step) {
                if (step == 1) {
                  ClearDots();
                  gameState.dotsLeft = 174;
                }
                if (step == 2) {
                  gameState.dotsLeft = dots;
                  // A ghost on the player, going its way.
                  const Sprite& p = *player.sprite;
                  // Sharing the player's place and direction keeps the ghost on the player when
                  // both have moved, so the catch happens in the very next step.
                  PutGhost(ghosts[0], p.x, p.y, player.direction, GHOST_SCATTER);
                }
                if (step == 3) {
                  EXPECT_EQ(gameState.lives, 2) << dots;
                  if (dots == 174) {
                    EXPECT_EQ(bonusItem.sprite->frame, 56);
                    EXPECT_GE(bonusItem.timer, 179);
                  } else {
                    ExpectHidden();
                  }
                  gameState.lives = 0;
                }
              }),
              0);
  }
}

}  // namespace
}  // namespace test
