/*
 * Checks what happens between the last dot of a level and the start of the next: the pause, the
 * flashing walls, the actors taken off the screen and the state carried over. Samplers are
 * registered first, because they run while PlayLevel or PlayGame is busy, and they share local
 * variables with the callback by reference. The callback sets up and reads the game state, and the
 * times gathered are compared in frames after the run.
 */
#include "game/level_end.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/ghosts.h"
#include "game/maze.h"
#include "game/player.h"
#include "state/game_state.h"
#include "support/game_fixture.h"

namespace test {
namespace {

class LevelEndTest : public GameTest {
 protected:
  // A pixel of a wall of the maze, light blue in the picture.
  struct Place {
    int x;
    int y;
  };
  // Takes the first pixel of colour 9, row by row, so the maze must already be on the screen.
  // ADD_FAILURE is used because a fatal ASSERT cannot stand in a function that returns a value.
  Place WallPixel() {
    for (int y = 0; y <= 92; ++y) {
      for (int x = 1; x <= 84; ++x) {
        if (Pixel(x, y) == 9) return {x, y};
      }
    }
    ADD_FAILURE() << "no wall in the picture";
    return {0, 0};
  }
  // Follows the colour of `place` and records the times at which it turns white and back.
  void RecordFlashes(const Place& place, std::vector<std::pair<uint64_t, bool>>& flashes) {
    // The sampler keeps both references for the whole run, so the caller may fill in `place` later
    // but must keep it and the list alive.
    SampleEvery(250, [this, &place, &flashes] {
      const bool white = Pixel(place.x, place.y) == 15;
      // While the list is empty only white counts, and later each change does, so even entries are
      // turns to white and odd ones turns back.
      if (flashes.empty() ? white : flashes.back().second != white) flashes.emplace_back(Now(), white);
    });
  }
};

TEST_F(LevelEndTest, TheMazeFlashesWhiteThreeTimesAfterAPause) {
  Place wall{};
  std::vector<std::pair<uint64_t, bool>> flashes;
  RecordFlashes(wall, flashes);
  std::optional<bool> houseBlank;
  uint64_t start = 0, end = 0;
  SampleEvery(1000, [&] {
    // Taken once, at the first sample past frame 100: well into the pause and still before the
    // first flash at 120.
    if (start != 0 && end == 0 && !houseBlank && Now() - start > static_cast<uint64_t>(100 * FRAME_US)) {
      houseBlank = !Lit(33, 38, 52, 49);
    }
  });
  ASSERT_EQ(PlayLevel(1, [&] {
              wall = WallPixel();
              start = Now();
              PlayLevelEnd();
              end = Now();
              EXPECT_EQ(Pixel(wall.x, wall.y), 9);
              EXPECT_FALSE(Shows(40, 68, 44, 72, 14)) << "the actors are gone";
            }),
            0);
  EXPECT_NEAR(static_cast<double>(end - start), 360 * FRAME_US, FRAME_US);
  // An optional that was never set also differs from true, so this fails too if no sample fell in
  // that window.
  EXPECT_EQ(houseBlank, true);
  // White at frames 120, 180 and 240, each time for 30 frames.
  ASSERT_EQ(flashes.size(), 6u);
  // The last turn back, k = 5, is due at 120 + 150 = frame 270, which leaves 90 frames before the
  // end at 360.
  for (size_t k = 0; k < flashes.size(); ++k) {
    EXPECT_EQ(flashes[k].second, k % 2 == 0);
    EXPECT_NEAR(static_cast<double>(flashes[k].first - start), (120 + 30 * k) * FRAME_US, FRAME_US) << k;
  }
}

TEST_F(LevelEndTest, AfterTheLastDotTheNextLevelStartsWithAllItsDots) {
  Place wall{};
  std::vector<std::pair<uint64_t, bool>> flashes;
  RecordFlashes(wall, flashes);
  uint64_t lastDot = 0, nextLevel = 0;
  int16_t ghostBefore = 0;
  ASSERT_EQ(PlayGame([&](int step) {
              if (step == 1) {
                wall = WallPixel();
                gameState.dotsLeft = 1;
                // The last dot adds 10, which gives the 310 checked in step 3.
                gameState.score = 300;
                ghostBefore = ghosts[0].sprite->x;
                // The cell the player is in holds a dot in the picture's maze: its next step eats it.
                const CellPlace place = PlaceOf(*player.sprite);
                Cell(place.column, place.row) = DOT;
              }
              if (step == 2) {
                lastDot = Now();
                EXPECT_EQ(gameState.dotsLeft, 0);
                EXPECT_NE(ghosts[0].sprite->x, ghostBefore) << "the ghosts still move in that step";
              }
              if (step == 3) {
                nextLevel = Now();
                EXPECT_EQ(gameState.level, 2);
                EXPECT_EQ(gameState.levelRow, 2);
                EXPECT_EQ(gameState.dotsLeft, 244);
                EXPECT_EQ(gameState.score, 310) << "the score goes on";
                EXPECT_EQ(gameState.lives, 3);
                EXPECT_EQ(Cell(10, 23), DOT);
                EXPECT_EQ(gameState.framesPerStep, 5);
                EXPECT_TRUE(Lit(72, 94, 76, 98)) << "two level icons";
                // With no lives left the game stops after this level, so PlayGame can return.
                gameState.lives = 0;
              }
            }),
            0);
  ASSERT_GE(flashes.size(), 6u);
  EXPECT_NEAR(static_cast<double>(flashes[0].first - lastDot), 120 * FRAME_US, FRAME_US);
  // The flash, the next level's "READY!" and three frames of its loop.
  EXPECT_NEAR(static_cast<double>(nextLevel - lastDot), (360 + 120 + 3) * FRAME_US, 2 * FRAME_US);
}

// The player eats the last dot in the step in which a ghost catches it.
struct LastStepCase {
  const char* name;
  uint16_t lives;
  bool nextLevel;
};

void PrintTo(const LastStepCase& c, std::ostream* out) { *out << c.name; }

class LevelEndDeathTest : public LevelEndTest, public ::testing::WithParamInterface<LastStepCase> {};

TEST_P(LevelEndDeathTest, ADeathWithTheLastDotStillEndsTheLevel) {
  const LastStepCase& c = GetParam();
  Place wall{};
  std::vector<std::pair<uint64_t, bool>> flashes;
  RecordFlashes(wall, flashes);
  std::optional<uint64_t> gameOver, dead;
  SampleEvery(1000, [&] {
    if (!gameOver && Shows(26, 40, 62, 47, 14)) gameOver = Now();
  });
  int levelTwoSteps = 0;
  ASSERT_EQ(PlayGame([&](int step) {
              if (step == 1) {
                wall = WallPixel();
                gameState.lives = c.lives;
                gameState.dotsLeft = 1;
                // In the left tunnel, where the ghost is held in its next step and the player steps onto it.
                PutPlayer(13, 41, LEFT, LEFT);
                Cell(4, 14) = DOT;
                PutGhost(ghosts[0], 12, 41, LEFT, GHOST_CHASE);
              }
              if (step == 2) {
                dead = Now();
                EXPECT_EQ(gameState.dotsLeft, 0);
                EXPECT_EQ(gameState.lives, c.lives - 1);
              }
              // The first step of level two is found by the level, not by a step number. Setting
              // lives to 0 there ends the game without the message sampled above, as the ALifeLeft
              // case expects none.
              if (gameState.level == 2 && ++levelTwoSteps == 1) {
                EXPECT_EQ(gameState.lives, c.lives - 1);
                gameState.lives = 0;
              }
            }),
            0);
  ASSERT_TRUE(dead);
  ASSERT_GE(flashes.size(), 6u) << "the maze flashes all the same";
  EXPECT_GT(flashes[0].first, *dead);
  EXPECT_EQ(levelTwoSteps > 0, c.nextLevel);
  EXPECT_EQ(gameOver.has_value(), !c.nextLevel);
}

// Two lives become one and level two starts; one becomes none, and the game-over message comes in
// place of level two.
INSTANTIATE_TEST_SUITE_P(Lives, LevelEndDeathTest,
                         ::testing::Values(LastStepCase{"ALifeLeft", 2, true}, LastStepCase{"TheLastLife", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
