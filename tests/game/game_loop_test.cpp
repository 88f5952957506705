/*
 * Plays whole games on an emulated machine and checks in which frame the game loop does what:
 * steps, sounds, the ghost schedule, the blinking energizers, keys and joystick. PlayGame calls a
 * test's callback at the game steps, numbered from 1, and there the test reads or changes the
 * shared gameState, ghosts and player. Samplers and step hooks have to be registered before the
 * game starts; they note times from Now(), which are compared with multiples of FRAME_US. A
 * callback ends its game by setting gameState.lives to 0 or by pushing ESC.
 */
#include "game/game_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/frames.h"
#include "game/ghosts.h"
#include "game/maze.h"
#include "game/player.h"
#include "pc/bus.h"
#include "pc/devices/game_port.h"
#include "services/keyboard.h"
#include "sound/devices/voice_driver.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "support/stick_counts.h"

namespace test {
namespace {

class GameLoopTest : public GameTest {
 protected:
  // Ends the level of the first step and goes on at `level`.
  static void SkipTo(uint16_t level) {
    // The end of a level adds one to it: SkipTo(5) stores 4, and the game goes on at 5. The
    // callers leave out level 1, where a game begins anyway.
    gameState.level = static_cast<uint16_t>(level - 1);
    gameState.dotsLeft = 0;
  }
  // Puts a dot under the player, for its next step to eat.
  static void DotUnderPlayer() {
    // The cell is written directly and gameState.dotsLeft stays as it is. Tests that also use
    // ClearDots call it first, or the new dot would be wiped out with the rest.
    const CellPlace place = PlaceOf(*player.sprite);
    Cell(place.column, place.row) = DOT;
  }
  bool ReadyShown() { return Shows(32, 50, 57, 57, 14); }
};

TEST_F(GameLoopTest, AGameStartsWithThreeLivesAndReadyForAHundredAndTwentyFrames) {
  std::optional<uint64_t> shown, gone;
  // The first sample with READY sets `shown`, and the first one without it after that sets `gone`.
  // The empty optionals keep "not seen yet" apart from a time, and later changes of the screen no
  // longer count.
  SampleEvery(250, [&] {
    if (!shown && ReadyShown()) shown = Now();
    if (shown && !gone && !ReadyShown()) gone = Now();
  });
  std::optional<uint64_t> firstStep;
  ASSERT_EQ(PlayGame([&](int step) {
              if (step > 1) return;
              firstStep = Now();
              EXPECT_EQ(gameState.level, 1);
              EXPECT_EQ(gameState.levelRow, 1);
              EXPECT_EQ(gameState.lives, 3);
              EXPECT_EQ(gameState.score, 0);
              EXPECT_EQ(gameState.dotsLeft, 244);
              EXPECT_EQ(gameState.framesPerStep, 6);
              EXPECT_EQ(gameState.ghostPoints, 200);
              EXPECT_EQ(gameState.currentMode, GHOST_SCATTER);
              gameState.lives = 0;
            }),
            0);
  ASSERT_TRUE(shown && gone && firstStep);
  EXPECT_NEAR(static_cast<double>(*gone - *shown), 120 * FRAME_US, FRAME_US);
  // The loop's first frame is phase 0, its third the first step.
  EXPECT_NEAR(static_cast<double>(*firstStep - *gone), 3 * FRAME_US, FRAME_US / 2);
}

TEST_F(GameLoopTest, TheScreenShowsAStepAtTheNextPhase0) {
  // The right edge of the player at its start, which its first step left takes off.
  std::optional<uint64_t> firstStep, moved;
  SampleEvery(250, [&] {
    if (firstStep && !moved && Pixel(44, 69) != 14) moved = Now();
  });
  ASSERT_EQ(PlayGame([&](int step) {
              if (step == 1) firstStep = Now();
              if (step == 3) gameState.lives = 0;
            }),
            0);
  ASSERT_TRUE(firstStep && moved);
  // The step falls in phase 2 of a six-frame cycle. Phases 3, 4, 5 and 0 follow, and the fourth of
  // them draws the player at its new place.
  EXPECT_NEAR(static_cast<double>(*moved - *firstStep), 4 * FRAME_US, FRAME_US / 2);
}

struct PaceCase {
  const char* name;
  uint16_t level;
  uint16_t levelRow;
  uint16_t framesPerStep;
  // Cycles of six and of five frames both contain the phases 0, 2 and 4, which makes three moves;
  // a cycle of four has 0 and 2, which makes two.
  uint16_t sirenPerStep;  // the siren moves on in the even phases of a cycle
};

// GoogleTest finds this by the argument's type and prints the case's name in failure messages
// instead of its bytes.
void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }

class GameLoopPaceTest : public GameLoopTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(GameLoopPaceTest, TheLevelSetsTheFramesPerStep) {
  const PaceCase& c = GetParam();
  std::vector<uint64_t> times;
  std::vector<uint16_t> sirens;
  ASSERT_EQ(PlayGame(
                [&](int step) {
                  if (step == 1 && c.level != 1) SkipTo(c.level);
                  if (gameState.level != c.level) return;
                  EXPECT_EQ(gameState.levelRow, c.levelRow);
                  times.push_back(Now());
                  sirens.push_back(gameState.sirenIndex);
                  if (times.size() == 6) gameState.lives = 0;
                },
                true),
            0);
  ASSERT_EQ(times.size(), 6u);
  for (size_t k = 1; k < times.size(); ++k) {
    EXPECT_NEAR(static_cast<double>(times[k] - times[k - 1]), c.framesPerStep * FRAME_US, 50) << "step " << k;
    // The index runs from 0 to 23 and wraps. Adding 24 keeps the difference from going negative:
    // from 23 to 2 it is 2 - 23 + 24 = 3.
    EXPECT_EQ((sirens[k] - sirens[k - 1] + 24) % 24, c.sirenPerStep) << "step " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, GameLoopPaceTest,
                         ::testing::Values(PaceCase{"Level1", 1, 1, 6, 3}, PaceCase{"Level2", 2, 2, 5, 3},
                                           PaceCase{"Level5", 5, 5, 4, 2}, PaceCase{"Level21", 21, 21, 5, 3},
                                           PaceCase{"Level22", 22, 21, 5, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The house counters of ghosts 2 and 3 seen after each step from `fromStep` on, in a level without dots.
struct CounterSpan {
  int fromStep;
  int16_t second;
  int16_t third;
};

struct WaitCase {
  const char* name;
  int eatAtStep;  // 0: nothing is eaten
  int lastStep;
  // In ascending order of fromStep, since a span holds until the next one takes over. The first
  // must start at step 1, or the test would read through a null pointer in the steps before it.
  std::vector<CounterSpan> spans;
};

void PrintTo(const WaitCase& c, std::ostream* out) { *out << c.name; }

class GameLoopWaitTest : public GameLoopTest, public ::testing::WithParamInterface<WaitCase> {};

// Step n falls in frame 6n - 3. Without eating the counters drop in frame 121, between step 20
// (frame 117) and step 21 (frame 123), and again in frame 242, just before step 41 (frame 243). A
// dot eaten in step 10 (frame 57) takes one off ghost 2 at once and restarts the count, so the
// drops come in frames 178 and 299 and show from steps 31 and 51 on.
TEST_P(GameLoopWaitTest, TheLastTwoGhostsComeOutAfterAWhileWithoutEating) {
  const WaitCase& c = GetParam();
  ASSERT_EQ(PlayGame([&](int step) {
              if (step == 1) ClearDots();
              // The dot goes down one step early because the player eats it when it next moves.
              // With eatAtStep 0 the comparison is with -1, which no step matches.
              if (step == c.eatAtStep - 1) DotUnderPlayer();
              const CounterSpan* span = nullptr;
              for (const CounterSpan& s : c.spans) {
                if (step >= s.fromStep) span = &s;
              }
              EXPECT_EQ(ghosts[2].dotCounter, span->second) << "step " << step;
              EXPECT_EQ(ghosts[3].dotCounter, span->third) << "step " << step;
              if (step == c.lastStep) gameState.lives = 0;
            }),
            0);
}

// Steps come in frames 3, 9, 15 and so on; the counters drop in every 121st frame without eating, after the
// step when a step falls in it.
INSTANTIATE_TEST_SUITE_P(
    Waits, GameLoopWaitTest,
    ::testing::Values(WaitCase{"NothingEaten", 0, 45, {{1, 30, 60}, {21, 29, 59}, {41, 28, 58}}},
                      WaitCase{"EatingStartsTheCountAgain", 10, 55, {{1, 30, 60}, {10, 29, 60}, {31, 28, 59},
                                                                      {51, 27, 58}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The siren in steps 3 to 10 of a game: the siren moves three places of its scale per six-frame step, and a
// step hears what the first frame of its cycle set, from the dots and ghosts of the step before.
using SirenHeard = std::array<uint16_t, 8>;
constexpr SirenHeard PLAIN_SIREN{659, 784, 831, 698, 587, 494, 466, 554};

struct SirenCase {
  const char* name;
  uint16_t dotsLeft;
  bool frightened;
  SirenHeard heard;
};

void PrintTo(const SirenCase& c, std::ostream* out) { *out << c.name; }

class GameLoopSirenTest : public GameLoopTest, public ::testing::WithParamInterface<SirenCase> {};

// Worked from the first value of PLAIN_SIREN: 659 times 5/4 is 823.75, heard as 823, and 659 times
// 4/3 is 878.67, heard as 878. A frightened ghost replaces the scale altogether, even with 43 dots
// left: 12 places fall from 440 to 220 Hz and repeat. Place 7 gives 440 - 140 = 300, place 10
// gives 240, and place 13 is place 1 again with 420.
TEST_P(GameLoopSirenTest, TheSirenRisesAsTheDotsGoAndFallsWhileAGhostIsFrightened) {
  const SirenCase& c = GetParam();
  std::vector<uint16_t> heard;
  ASSERT_EQ(PlayGame(
                [&](int step) {
                  if (step == 1) {
                    ClearDots();
                    gameState.dotsLeft = c.dotsLeft;
                    if (c.frightened) {
                      ghosts[0].state = GHOST_FRIGHTENED;
                      // A ghost's step takes the frames of one game step off this time, 6 at level
                      // 1, so 5000 outlasts the test.
                      ghosts[0].blueLeft = 5000;
                    }
                  }
                  if (step >= 3) heard.push_back(VoiceFrequency(0));
                  if (step == 10) gameState.lives = 0;
                },
                true),
            0);
  EXPECT_EQ(heard, std::vector<uint16_t>(c.heard.begin(), c.heard.end()));
}

// A quarter higher from 143 dots, a third higher from 43 (rounded down); a frightened ghost makes it fall from
// 440 Hz in steps of 20 Hz, twice in a turn of the scale.
INSTANTIATE_TEST_SUITE_P(
    Sirens, GameLoopSirenTest,
    ::testing::Values(SirenCase{"AllDots", 244, false, PLAIN_SIREN}, SirenCase{"Above143", 144, false, PLAIN_SIREN},
                      SirenCase{"At143", 143, false, {823, 980, 1038, 872, 733, 617, 582, 692}},
                      SirenCase{"At44", 44, false, {823, 980, 1038, 872, 733, 617, 582, 692}},
                      SirenCase{"At43", 43, false, {878, 1045, 1108, 930, 782, 658, 621, 738}},
                      SirenCase{"LastDot", 1, false, {878, 1045, 1108, 930, 782, 658, 621, 738}},
                      SirenCase{"Frightened", 43, true, {300, 240, 420, 360, 300, 240, 420, 360}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlipCase {
  const char* name;
  uint16_t device;
  std::vector<uint16_t> pitches;
};

void PrintTo(const BlipCase& c, std::ostream* out) { *out << c.name; }

class GameLoopBlipTest : public GameLoopTest, public ::testing::WithParamInterface<BlipCase> {};

// The pitch goes down by 48 a frame: 556, 508, 460 and on to 268, then 0 for silence. On the
// speaker the first two pitches are missing and the sound starts at 460.
TEST_P(GameLoopBlipTest, ADotBlipsDownwardsFrameByFrame) {
  const BlipCase& c = GetParam();
  std::vector<std::pair<uint64_t, uint16_t>> heard;
  bool listening = false;
  SampleEvery(250, [&] {
    if (listening && (heard.empty() || heard.back().second != VoiceFrequency(1))) {
      heard.emplace_back(Now(), VoiceFrequency(1));
    }
  });
  SelectSoundDevice(c.device, 0);
  ASSERT_EQ(PlayGame(
                [&](int step) {
                  if (step == 1) {
                    ClearDots();
                    DotUnderPlayer();
                  }
                  if (step == 2) listening = true;
                  if (step == 5) gameState.lives = 0;
                },
                true),
            0);
  SelectSoundDevice(SOUND_DEVICE_NONE, 0);
  std::vector<uint16_t> pitches;
  for (const auto& [time, pitch] : heard) pitches.push_back(pitch);
  EXPECT_EQ(pitches, c.pitches);
  for (size_t k = 1; k < heard.size(); ++k) {
    EXPECT_NEAR(static_cast<double>(heard[k].first - heard[k - 1].first), FRAME_US, 300) << "pitch " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Devices, GameLoopBlipTest,
    ::testing::Values(BlipCase{"OnTheSpeaker", SOUND_DEVICE_SPEAKER, {460, 412, 364, 316, 268, 0}},
                      BlipCase{"OnAnyOtherDevice", 0, {556, 508, 460, 412, 364, 316, 268, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The sweep gives voice 2 a new, higher pitch in each of 89 frames and then silence, so recording
// the changes yields 90 entries. At six frames a step it is over about 15 steps after the dot of
// step 2, before the game ends in step 20.
TEST_F(GameLoopTest, AnExtraLifeSweepsUpOnTheThirdVoice) {
  std::vector<uint16_t> heard;
  bool listening = false;
  SampleEvery(250, [&] {
    if (listening && (heard.empty() || heard.back() != VoiceFrequency(2))) heard.push_back(VoiceFrequency(2));
  });
  ASSERT_EQ(PlayGame(
                [&](int step) {
                  if (step == 1) {
                    ClearDots();
                    DotUnderPlayer();
                    gameState.score = 9990;
                  }
                  if (step == 2) {
                    EXPECT_EQ(gameState.lives, 4);
                    listening = true;
                  }
                  if (step == 20) {
                    // Over the high-score table's lowest entry, the end of the game would ask for initials.
                    gameState.score = 0;
                    gameState.lives = 0;
                  }
                },
                true),
            0);
  ASSERT_EQ(heard.size(), 90u) << "89 pitches, then silence";
  EXPECT_EQ(heard.front(), 334);
  EXPECT_EQ(heard[88], 657);
  EXPECT_EQ(heard.back(), 0);
  for (size_t k = 1; k < 89; ++k) EXPECT_GT(heard[k], heard[k - 1]);
}

// PlayGame gets no second argument here, so the game starts with the sound off. The dot and the
// extra life of step 2 then load their counters, which stand still along with the siren until the
// key turns the sound on.
TEST_F(GameLoopTest, WithSoundOffTheSoundsWaitAndPlayOutWhenItComesOn) {
  uint16_t siren = 0;
  ASSERT_EQ(PlayGame([&](int step) {
              if (step == 1) {
                ClearDots();
                DotUnderPlayer();
                gameState.score = 9990;
                siren = gameState.sirenIndex;
              }
              if (step == 3) {
                EXPECT_EQ(gameState.dotSoundLeft, 8);
                EXPECT_EQ(gameState.lifeSoundLeft, 90);
                EXPECT_EQ(gameState.sirenIndex, siren);
                machine().keyboard().Push('o');
              }
              if (step == 4) {
                // On from the frame after the step: phases 3, 4, 5, 0 and 1 of the cycle.
                EXPECT_TRUE(gameState.soundOn);
                // Five frames have sounded since the key: 8 - 5 = 3 and 90 - 5 = 85. Of their
                // phases 3, 4, 5, 0 and 1 two are even, so the siren has moved two places.
                EXPECT_EQ(gameState.dotSoundLeft, 3);
                EXPECT_EQ(gameState.lifeSoundLeft, 85);
                EXPECT_EQ(gameState.sirenIndex, (siren + 2) % 24);
                gameState.score = 0;
                gameState.lives = 0;
              }
            }),
            0);
}

struct PointsPauseCase {
  const char* name;
  bool soundOn;
  int frames;
};

void PrintTo(const PointsPauseCase& c, std::ostream* out) { *out << c.name; }

class GameLoopEscapeTest : public GameLoopTest, public ::testing::WithParamInterface<PointsPauseCase> {};

// Step 2 eats the ghost six frames after step 1, and its callback comes after the pause: at 6 + 66
// = 72 frames with sound, at 6 + 90 = 96 without. ESC arrives halfway, after 39 or 51 frames, and
// waits in the keyboard until the pause is over. RunGame is called directly to catch the moment it
// returns.
TEST_P(GameLoopEscapeTest, EscapeDuringAPointsDisplayEndsTheGameAfterThePause) {
  const PointsPauseCase& c = GetParam();
  std::vector<uint64_t> steps;
  uint64_t ended = 0;
  EveryStep([&] {
    steps.push_back(Now());
    if (steps.size() == 1) {
      // A frightened ghost on the player, held in its next step, and ESC in the middle of the pause that follows.
      const Sprite& p = *player.sprite;
      PutGhost(ghosts[0], p.x, p.y, LEFT, GHOST_FRIGHTENED);
      ghosts[0].blueLeft = 5000;
      const uint64_t now = Now();
      machine().At(now + static_cast<uint64_t>((6 + c.frames / 2) * FRAME_US), [this] {
        machine().keyboard().Push(0x011B);
      });
    }
  });
  ASSERT_EQ(AfterStartUp([&] {
              gameState.soundOn = c.soundOn;
              RunGame([] {});
              ended = Now();
              EXPECT_EQ(gameState.score, 200);
              EXPECT_EQ(gameState.lives, 0);
            }),
            0);
  ASSERT_EQ(steps.size(), 2u) << "no step after the one with the points";
  EXPECT_NEAR(static_cast<double>(steps[1] - steps[0]), (6 + c.frames) * FRAME_US, FRAME_US);
  EXPECT_LT(static_cast<double>(ended - steps[1]), FRAME_US);
}

INSTANTIATE_TEST_SUITE_P(Sound, GameLoopEscapeTest,
                         ::testing::Values(PointsPauseCase{"On", true, 66}, PointsPauseCase{"Off", false, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameLoopTest, EscapeEndsTheGameAtOnceWithoutGameOverAndRecordsTheScore) {
  uint64_t pressed = 0, ended = 0;
  int steps = 0;
  EveryStep([&] {
    if (++steps < 5) return;
    gameState.score = 1230;
    pressed = Now();
    machine().keyboard().Push(0x011B);
  });
  std::vector<int32_t> recorded;
  ASSERT_EQ(AfterStartUp([&] {
              RunGame([&] { recorded.push_back(gameState.score); });
              ended = Now();
              EXPECT_FALSE(Shows(26, 40, 62, 47, 14)) << "no GAME OVER";
            }),
            0);
  EXPECT_EQ(steps, 5);
  // The times are unsigned. Had the game ended before the key, the difference would wrap to a huge
  // number and fail as well.
  EXPECT_LT(static_cast<double>(ended - pressed), FRAME_US);
  EXPECT_EQ(recorded, std::vector<int32_t>{1230}) << "the score keeper hears of the game's end once";
}

struct ScheduleCase {
  const char* name;
  uint16_t level;
  // 840 frames are 140 steps of six at level 1 and 168 steps of five at level 2; 600 frames are
  // 150 steps of four at level 5.
  int lastScatterStep;  // the first scatter lasts 840 frames, 600 from level 5
};

void PrintTo(const ScheduleCase& c, std::ostream* out) { *out << c.name; }

class GameLoopScheduleTest : public GameLoopTest, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(GameLoopScheduleTest, TheFirstScatterEndsAfterItsTimeInFramesAtAnyPace) {
  const ScheduleCase& c = GetParam();
  int step = 0;
  ASSERT_EQ(PlayGame([&](int gameStep) {
              if (gameStep == 1 && c.level != 1) SkipTo(c.level);
              if (gameState.level != c.level) return;
              if (++step == 1) ClearDots();
              gameState.lives = 3;  // whatever the ghosts do meanwhile
              EXPECT_EQ(gameState.currentMode, step <= c.lastScatterStep ? GHOST_SCATTER : GHOST_CHASE)
                  << "step " << step;
              // This has to come after lives is set back to 3 above, or the zero that ends the
              // game would be overwritten.
              if (step == c.lastScatterStep + 1) {
                EXPECT_EQ(ghosts[0].state, GHOST_CHASE);
                gameState.lives = 0;
              }
            }),
            0);
  EXPECT_EQ(step, c.lastScatterStep + 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, GameLoopScheduleTest,
                         ::testing::Values(ScheduleCase{"Level1", 1, 140}, ScheduleCase{"Level2", 2, 168},
                                           ScheduleCase{"Level5", 5, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameLoopTest, TheEnergizersBlinkEveryThreeCycles) {
  // The middle of the bottom right energizer, out of the way of the actors early in the level.
  std::vector<uint64_t> changes;
  std::optional<uint8_t> last;
  bool playing = false;
  SampleEvery(250, [&] {
    if (!playing) return;
    const uint8_t now = Pixel(80, 70);
    if (last && *last != now) changes.push_back(Now());
    last = now;
  });
  ASSERT_EQ(PlayGame([&](int step) {
              playing = true;
              if (step == 60) gameState.lives = 0;
            }),
            0);
  ASSERT_GE(changes.size(), 6u);
  for (size_t k = 1; k < changes.size(); ++k) {
    EXPECT_NEAR(static_cast<double>(changes[k] - changes[k - 1]), 18 * FRAME_US, FRAME_US / 2) << "change " << k;
  }
}

// In this edition the blink has a frame of its own, the one after the step (the Tandy edition's is the step's).
TEST_F(GameLoopTest, TheEnergizersBlinkInTheFrameAfterTheGameStep) {
  // For each step, by how much the blink counter has moved half a frame and a frame and a half after it.
  std::vector<std::pair<int, int>> blinkedBy;
  ASSERT_EQ(PlayGame([&](int step) {
              const uint16_t atStep = gameState.energizerPhase;
              blinkedBy.emplace_back(-1, -1);
              // The events below write through this reference, and the next emplace_back may move
              // the vector's elements. They are due within one and a half frames and the next step
              // comes after six, so they have run by then.
              auto& moved = blinkedBy.back();
              for (const double frames : {0.5, 1.5}) {
                // The counter runs from 0 to 5, and adding 6 keeps the difference positive across
                // the wrap: from 5 to 0 it is (0 + 6 - 5) % 6 = 1.
                machine().At(Now() + static_cast<uint64_t>(frames * FRAME_US), [&moved, frames, atStep] {
                  (frames < 1 ? moved.first : moved.second) = (gameState.energizerPhase + 6 - atStep) % 6;
                });
              }
              if (step == 13) gameState.lives = 0;
            }),
            0);
  ASSERT_GE(blinkedBy.size(), 12u);
  using Moves = std::vector<std::pair<int, int>>;
  EXPECT_EQ(Moves(blinkedBy.begin(), blinkedBy.begin() + 12), Moves(12, {0, 1}));
}

// A write to port 0x201 starts the timing of the sticks, so the recorded writes tell when an axis
// was read. From a step in phase 2, phase 3 is one frame on and phase 1, past the wrap to 0, is
// five.
TEST_F(GameLoopTest, WhileTheJoystickIsOnItsAxesAreReadInPhases3And1AndSteerBeyondTheDeadZone) {
  pc::Sticks sticks = pc::Sticks::AtRest();
  sticks.axes[0] = StickFor(120);
  sticks.axes[1] = StickFor(100);
  machine().gamePort().Set(sticks);
  const pc::BusRecorder bus(machine().bus());
  const auto readings = [&] {
    std::vector<uint64_t> times;
    for (const pc::BusEvent& event : bus.Events()) {
      if (event.kind == pc::BusEvent::Kind::out && event.port == 0x201) times.push_back(event.time);
    }
    return times;
  };
  uint64_t lastStep = 0;
  ASSERT_EQ(PlayGame([&](int step) {
              const std::vector<uint64_t> times = readings();
              switch (step) {
                case 1:
                  EXPECT_TRUE(times.empty()) << "no reading while the joystick is off";
                  // Calibrated at rest readings of 120 and 80.
                  gameState.joystickOn = true;
                  gameState.centreX = 120;
                  gameState.centreY = 80;
                  gameState.yScale = 1.5;
                  gameState.deadZoneX = 30;
                  gameState.deadZoneY = 30;
                  break;
                case 2:
                  ASSERT_EQ(times.size(), 2u);
                  EXPECT_NEAR(static_cast<double>(times[0] - lastStep), FRAME_US, FRAME_US / 2) << "X in phase 3";
                  EXPECT_NEAR(static_cast<double>(times[1] - lastStep), 5 * FRAME_US, FRAME_US / 2) << "Y in phase 1";
                  EXPECT_EQ(gameState.joyX, 0);
                  EXPECT_EQ(gameState.joyY, 30) << "(100 - 80) times 1.5";
                  EXPECT_EQ(player.wantedDirection, LEFT) << "within the dead zone";
                  // One more than before: (101 - 80) times 1.5 is 31.5, kept as 31. That is the
                  // first value over the dead zone of 30, while 30 itself still left the direction
                  // alone.
                  sticks.axes[1] = StickFor(101);
                  machine().gamePort().Set(sticks);
                  break;
                case 3:
                  EXPECT_EQ(times.size(), 4u);
                  EXPECT_EQ(gameState.joyY, 31);
                  EXPECT_EQ(player.wantedDirection, DOWN);
                  gameState.lives = 0;
                  break;
                default:
                  break;
              }
              // Set after the switch, so that step 2 can still measure from step 1.
              lastStep = Now();
            }),
            0);
}

// ESC is put in before each wait. If WaitFrames read keys, the buffer would be empty afterwards.
// The flush gives the next round an empty buffer to start from.
TEST_F(GameLoopTest, WaitFramesCountsWholeFramesAndReadsNoKeys) {
  ASSERT_EQ(AfterStartUp([&] {
              for (const uint16_t frames : {1, 30, 120}) {
                machine().keyboard().Push(0x011B);
                const uint64_t start = Now();
                WaitFrames(frames);
                EXPECT_NEAR(static_cast<double>(Now() - start), frames * FRAME_US, FRAME_US) << frames;
                EXPECT_FALSE(machine().keyboard().Empty());
                FlushKeys();
              }
            }),
            0);
}

}  // namespace
}  // namespace test
