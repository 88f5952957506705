/*
 * Checks the score, high score, lives, level icons and briefly shown points by calling the drawing
 * and scoring functions within a level and reading screen pixels, sound voices and gameState
 * afterwards. AddScore links several of them: it raises the score, may raise the high score, and
 * may grant a life and redraw the lives' row. ShowPoints returns only when its pause is over, so
 * what happens meanwhile is caught by callbacks set up beforehand, through SampleEvery or the
 * machine's timed events, with flags limiting the sampling to the call.
 */
#include "game/status_display.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/player.h"
#include "sound/devices/voice_driver.h"
#include "sound/sound_backend.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "video/data_files.h"
#include "video/screen.h"
#include "video/text.h"

namespace test {
namespace {

class StatusDisplayTest : public GameTest {};

// The eight digits of the score and of the high score.
constexpr int DIGITS_LEFT = 108, DIGITS_RIGHT = 139, SCORE_Y = 36, HIGH_SCORE_Y = 18;

struct LifeCase {
  const char* name;
  int32_t score;
  int32_t points;
  uint16_t lives;
  uint16_t livesAfter;
};

void PrintTo(const LifeCase& c, std::ostream* out) { *out << c.name; }

class StatusLifeTest : public StatusDisplayTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(StatusLifeTest, EveryTenThousandPointsBringALifeUpToFive) {
  const LifeCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              gameState.score = c.score;
              gameState.lives = c.lives;
              // Something in the lives' row that only a redraw of the lives clears.
              FillBox(26, 94, 26, 99, 15);
              AddScore(c.points);
              EXPECT_EQ(gameState.score, c.score + c.points);
              EXPECT_EQ(gameState.lives, c.livesAfter);
              // Integer division counts the ten thousands: 9900 + 1600 gives 1 against 0, while
              // 10000 + 10 gives 1 against 1.
              const bool passed = (c.score + c.points) / 10000 > c.score / 10000;
              // The sound goes with a life actually gained. At five lives passing 30000 still
              // redraws the row but brings neither a life nor a sound.
              EXPECT_EQ(gameState.lifeSoundLeft, c.livesAfter > c.lives ? 90 : 0);
              EXPECT_EQ(Pixel(26, 94) == 0, passed) << "the lives are drawn again when 10000 are passed";
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, StatusLifeTest,
    ::testing::Values(LifeCase{"TheFirstTenThousand", 9990, 10, 3, 4}, LifeCase{"ExactlyTenThousand", 9000, 1000, 3, 4},
                      LifeCase{"PassedByABigScore", 9900, 1600, 3, 4}, LifeCase{"TheSecond", 19990, 10, 4, 5},
                      LifeCase{"NoSixthLife", 29990, 10, 5, 5}, LifeCase{"JustAfter", 10000, 10, 3, 3},
                      LifeCase{"JustBefore", 9980, 10, 3, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusDisplayTest, TheHighScoreFollowsTheScoreOnceItIsPassed) {
  ASSERT_EQ(PlayLevel(1, [&] {
              gameState.highScore = 50;
              // Setting highScore draws nothing, so the number is put on the screen by hand for
              // the first comparison.
              DrawNumberPadded(DIGITS_LEFT, HIGH_SCORE_Y, 50, 3, gameFont);
              AddScore(40);
              EXPECT_EQ(gameState.highScore, 50);
              EXPECT_NE(Pixels(DIGITS_LEFT, SCORE_Y, DIGITS_RIGHT, SCORE_Y + 4),
                        Pixels(DIGITS_LEFT, HIGH_SCORE_Y, DIGITS_RIGHT, HIGH_SCORE_Y + 4));
              AddScore(10);
              EXPECT_EQ(gameState.highScore, 50) << "level with it is not past it";
              // The score goes 40, 50, 60. At 50 it equals the high score and leaves it alone; 60
              // is the first value above it, and from there both lines must show the same pixels.
              AddScore(10);
              EXPECT_EQ(gameState.highScore, 60);
              EXPECT_EQ(Pixels(DIGITS_LEFT, SCORE_Y, DIGITS_RIGHT, SCORE_Y + 4),
                        Pixels(DIGITS_LEFT, HIGH_SCORE_Y, DIGITS_RIGHT, HIGH_SCORE_Y + 4))
                  << "both show 00000060";
            }),
            0);
}

class StatusLivesTest : public StatusDisplayTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(StatusLivesTest, ThePictureShowsTheSpareLives) {
  const uint16_t lives = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              // The row is filled first, so a place that should be empty passes only if DrawLives
              // clears it.
              FillBox(2, 94, 26, 99, 15);
              gameState.lives = lives;
              DrawLives();
              for (int spare = 0; spare < 4; ++spare) {
                const int x = 2 + 6 * spare;
                // The life being played is not shown: with 3 lives places 0 and 1 are filled, with
                // 1 life none is, and with 5 all four are.
                if (spare + 1 < lives) {
                  EXPECT_EQ(Pixel(x + 2, 95), 14) << "spare life " << spare;
                } else {
                  EXPECT_FALSE(Lit(x, 94, x + 5, 99)) << "place " << spare;
                }
              }
              EXPECT_EQ(Pixel(26, 94), 0);
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Lives, StatusLivesTest, ::testing::Values(1, 2, 3, 5),
                         [](const auto& info) { return "Lives" + std::to_string(info.param); });

// The bonus items of the last levels in the bottom line, the current level's rightmost at x = 78.
struct IconCase {
  const char* name;
  uint16_t level;
  std::vector<uint8_t> frames;  // from the right
};

void PrintTo(const IconCase& c, std::ostream* out) { *out << c.name; }

class StatusIconTest : public StatusDisplayTest, public ::testing::WithParamInterface<IconCase> {};

TEST_P(StatusIconTest, TheLevelIconsShowTheItemsOfTheLastNineLevels) {
  const IconCase& c = GetParam();
  ASSERT_EQ(PlayLevel(c.level, [&] {
              std::vector<std::vector<uint8_t>> shown;
              // Ten places are read although nine items at most are shown; the tenth, at x = 78 -
              // 54 = 24, must stay black even at high levels.
              for (int k = 0; k < 10; ++k) {
                const int x = 78 - 6 * k;
                shown.push_back(Pixels(x, 94, x + 4, 98));
              }
              // Each item on a black square of its own, to compare with.
              for (size_t k = 0; k < c.frames.size(); ++k) {
                FillBox(150, 60, 154, 64, 0);
                PutSpriteImage(150, 60, spritesFile.data, c.frames[k]);
                EXPECT_EQ(shown[k], Pixels(150, 60, 154, 64)) << "icon " << k << " from the right";
              }
              for (size_t k = c.frames.size(); k < shown.size(); ++k) {
                EXPECT_EQ(shown[k], std::vector<uint8_t>(25, 0)) << "place " << k << " from the right";
              }
            }),
            0);
}

// At level 10 the row holds levels 10 down to 2, so the 56 of level 1 has dropped out at the left.
// At level 22 it holds levels 22 to 14, which all have item 63.
INSTANTIATE_TEST_SUITE_P(
    Levels, StatusIconTest,
    ::testing::Values(IconCase{"Level1", 1, {56}}, IconCase{"Level3", 3, {58, 57, 56}},
                      IconCase{"Level9", 9, {61, 60, 60, 59, 59, 58, 58, 57, 56}},
                      IconCase{"Level10", 10, {61, 61, 60, 60, 59, 59, 58, 58, 57}},
                      IconCase{"Level22", 22, {63, 63, 63, 63, 63, 63, 63, 63, 63}}),
    [](const auto& info) { return std::string(info.param.name); });

// Points shown for a moment where something was eaten: 2 pixels left of it, 4 from 1000 points on.
struct PointsCase {
  const char* name;
  int16_t points;
  int16_t shift;
};

void PrintTo(const PointsCase& c, std::ostream* out) { *out << c.name; }

class StatusPointsTest : public StatusDisplayTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(StatusPointsTest, ThePointsShowLeftOfTheEatenActor) {
  const PointsCase& c = GetParam();
  // A black place right of the maze.
  constexpr int16_t X = 92, Y = 60;
  std::vector<uint8_t> during;
  bool showing = false;
  // The flag keeps samples from outside the call away. Each sample replaces the one before, so the
  // last one taken while the points are showing remains.
  SampleEvery(1000, [&] {
    if (showing) during = Pixels(X - 6, Y, X + 20, Y + 7);
  });
  ASSERT_EQ(PlayLevel(1, [&] {
              ASSERT_FALSE(Lit(X - 6, Y, X + 20, Y + 7));
              showing = true;
              ShowPoints(X, Y, c.points);
              showing = false;
              EXPECT_EQ(gameState.score, c.points);
              EXPECT_FALSE(Lit(X - 6, Y, X + 20, Y + 7)) << "the points are taken off again";
              // Draws the expected picture at the same place once the points are gone: 200 begins
              // at x = 90, 1600 at x = 88. This must come after the check for black, which it
              // would spoil.
              DrawNumber(static_cast<uint8_t>(X - c.shift), Y, c.points, 11, gameFont);
              EXPECT_EQ(during, Pixels(X - 6, Y, X + 20, Y + 7));
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Points, StatusPointsTest,
                         ::testing::Values(PointsCase{"Ghost200", 200, 2}, PointsCase{"Ghost800", 800, 2},
                                           PointsCase{"Bonus700", 700, 2}, PointsCase{"Bonus1000", 1000, 4},
                                           PointsCase{"Ghost1600", 1600, 4}, PointsCase{"Bonus5000", 5000, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusDisplayTest, WithSoundOnThePointsSweepUpFor66FramesAndTheLastPitchStays) {
  std::vector<uint16_t> heard;
  bool listening = false;
  SampleEvery(500, [&] {
    // Notes changes only, so a pitch held for a whole frame gives one entry however often it is
    // sampled.
    if (listening && (heard.empty() || heard.back() != VoiceFrequency(0))) heard.push_back(VoiceFrequency(0));
  });
  double pause = 0;
  ASSERT_EQ(PlayLevel(1, [&] {
              gameState.soundOn = true;
              // A second voice is sounding beforehand, to show that ShowPoints silences more than
              // the voice it sweeps with.
              SetVoice(1, 300, 15, 1);
              listening = true;
              const uint64_t start = Now();
              ShowPoints(36, 68, 200);
              pause = static_cast<double>(Now() - start);
              listening = false;
              EXPECT_EQ(VoiceFrequency(0), 1735);
              EXPECT_EQ(VoiceFrequency(1), 0) << "the other voices are silenced first";
            }),
            0);
  // One frame of tolerance, because the call may begin anywhere within a frame.
  EXPECT_NEAR(pause, 66 * FRAME_US, FRAME_US);
  // Silence, then a pitch a frame from 110 Hz up; the last, 1735 Hz, comes as the pause ends.
  ASSERT_EQ(heard.size(), 66u);
  EXPECT_EQ(heard[0], 0);
  // The 65 pitches heard end at 110 + 25 * 64 = 1710. The next one, 110 + 25 * 65 = 1735, is set
  // as the call returns and is checked in the body instead.
  for (size_t k = 1; k < heard.size(); ++k) EXPECT_EQ(heard[k], 110 + 25 * (k - 1)) << k;
}

TEST_F(StatusDisplayTest, WithSoundOffThePointsPauseNinetyFrames) {
  double pause = 0;
  ASSERT_EQ(PlayLevel(1, [&] {
              SetVoice(0, 440, 11, 0);
              const uint64_t start = Now();
              ShowPoints(36, 68, 200);
              pause = static_cast<double>(Now() - start);
              // Without sound the pause leaves the voices alone, so the tone set before is still
              // there.
              EXPECT_EQ(VoiceFrequency(0), 440);
            }),
            0);
  EXPECT_NEAR(pause, 90 * FRAME_US, FRAME_US);
}

// Keys pressed during the points display: read at once while the sweep plays, left waiting in the silent pause.
struct PauseKeyCase {
  const char* name;
  bool soundOn;
};

void PrintTo(const PauseKeyCase& c, std::ostream* out) { *out << c.name; }

class StatusPauseKeyTest : public StatusDisplayTest, public ::testing::WithParamInterface<PauseKeyCase> {};

TEST_P(StatusPauseKeyTest, KeysDuringThePointsDisplay) {
  const PauseKeyCase& c = GetParam();
  ASSERT_EQ(PlayLevel(1, [&] {
              gameState.soundOn = c.soundOn;
              const uint64_t now = Now();
              // Both keys are scheduled before the call, which does not return until the display
              // is over. Frames 20 and 40 fall within the 66 frames of the sweep as well as the 90
              // of the silent pause.
              machine().At(now + static_cast<uint64_t>(20 * FRAME_US), [this] { machine().keyboard().Push('w'); });
              machine().At(now + static_cast<uint64_t>(40 * FRAME_US), [this] { machine().keyboard().Push(0x011B); });
              ShowPoints(36, 68, 200);
              // With sound on, "w" has set the way and Escape has taken the lives by the time the
              // call returns. With sound off nothing has changed yet, and both keys are still in
              // the buffer for the game to read.
              EXPECT_EQ(player.wantedDirection, c.soundOn ? UP : LEFT);
              EXPECT_EQ(gameState.lives, c.soundOn ? 0 : 3);
              EXPECT_EQ(machine().keyboard().Empty(), c.soundOn);
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Sound, StatusPauseKeyTest,
                         ::testing::Values(PauseKeyCase{"On", true}, PauseKeyCase{"Off", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
