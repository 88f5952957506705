/*
 * Spoils the grid, the player and the screen of a running level, then checks that DrawPlayfield
 * alone brings the whole picture back, with the values now in gameState.
 */
#include "game/level_start.h"

#include <gtest/gtest.h>

#include "game/maze.h"
#include "game/player.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "video/screen.h"

namespace test {
namespace {

class LevelStartTest : public GameTest {};

// The eight digits of the score and of the high score.
constexpr int DIGITS_LEFT = 108, DIGITS_RIGHT = 139, SCORE_Y = 36, HIGH_SCORE_Y = 18;

TEST_F(LevelStartTest, ALevelStartDrawsTheWholePlayFieldAfresh) {
  ASSERT_EQ(PlayLevel(1, [&] {
              Cell(10, 23) = EMPTY;
              PutPlayer(66, 86, UP, UP);
              gameState.score = 1230;
              gameState.highScore = 80000;
              gameState.lives = 2;
              // Blanks the full 160 by 100 screen, so whatever is lit below was drawn by the call
              // that follows.
              FillBox(0, 0, 159, 99, 0);
              DrawPlayfield();
              EXPECT_EQ(Cell(10, 23), DOT) << "all the dots are back";
              EXPECT_EQ(player.sprite->x, 40);
              EXPECT_EQ(player.sprite->y, 68);
              EXPECT_TRUE(Lit(104, 12, 140, 16)) << "HIGH SCORE";
              EXPECT_TRUE(Lit(104, 30, 140, 34)) << "YOUR SCORE";
              EXPECT_TRUE(Lit(DIGITS_LEFT, SCORE_Y, DIGITS_RIGHT, SCORE_Y + 4));
              EXPECT_TRUE(Lit(DIGITS_LEFT, HIGH_SCORE_Y, DIGITS_RIGHT, HIGH_SCORE_Y + 4));
              // 1230 and 80000 must give different digits; equal pixels would mean one number was
              // drawn in both places.
              EXPECT_NE(Pixels(DIGITS_LEFT, SCORE_Y, DIGITS_RIGHT, SCORE_Y + 4),
                        Pixels(DIGITS_LEFT, HIGH_SCORE_Y, DIGITS_RIGHT, HIGH_SCORE_Y + 4));
              // The life in play is not drawn: two lives give one icon, and the box beside it
              // stays dark.
              EXPECT_TRUE(Lit(2, 94, 6, 98)) << "one spare life";
              EXPECT_FALSE(Lit(8, 94, 26, 99));
              EXPECT_TRUE(Lit(78, 94, 82, 98)) << "the level's item";
              EXPECT_EQ(Pixel(44, 69), 14) << "the player at its start";
            }),
            0);
}

}  // namespace
}  // namespace test
