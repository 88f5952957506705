// The Tandy edition's game loop: the energizers blink in the frame of the game step.

#include <gtest/gtest.h>

#include <vector>

#include "state/game_state.h"
#include "support/game_fixture.h"

namespace test {
namespace {

class TandyGameLoopTest : public GameTest {};

TEST_F(TandyGameLoopTest, TheEnergizersBlinkRightAfterTheGameStep) {
  std::vector<int> blinkedBy;  // for each step, by how much the blink counter moved in half a frame after it
  ASSERT_EQ(PlayGame([&](int step) {
              const uint16_t atStep = gameState.energizerPhase;
              machine().At(Now() + static_cast<uint64_t>(FRAME_US / 2), [&blinkedBy, atStep] {
                blinkedBy.push_back((gameState.energizerPhase + 6 - atStep) % 6);
              });
              if (step == 13) gameState.lives = 0;
            }),
            0);
  ASSERT_GE(blinkedBy.size(), 12u);
  EXPECT_EQ(std::vector<int>(blinkedBy.begin(), blinkedBy.begin() + 12), std::vector<int>(12, 1));
}

}  // namespace
}  // namespace test
