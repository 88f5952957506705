#include "shell/front_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "pc/machine.h"
#include "pc/runtime.h"
#include "services/timer.h"
#include "shell/high_scores.h"
#include "pc/devices/game_port.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "support/machine_fixture.h"
#include "video/adapter.h"
#include "video/data_files.h"
#include "video/display_mode.h"
#include "video/video_backend.h"

namespace test {
namespace {

constexpr uint16_t ESC = 0x011B;
constexpr uint64_t TICK_US = 4166;  // a little under one tick of the 240 Hz timer

TEST(FormatScore, AlwaysEightDigits) {
  EXPECT_EQ(FormatScore(0), "00000000");
  EXPECT_EQ(FormatScore(80000), "00080000");
  EXPECT_EQ(FormatScore(99999999), "99999999");
  EXPECT_EQ(FormatScore(123456789), "23456789");
  EXPECT_EQ(FormatScore(100000000), "00000000");
}

// The title screen on a VGA machine with the game's own data files.
class FrontEndTest : public MachineTest {
 protected:
  void SetUp() override {
    Boot();
    for (const auto& entry : std::filesystem::directory_iterator(ZUBA_DATA)) dir.CopyFrom(entry.path());
  }

  // Whether any pixel of the rectangle (corners included) passes `test`.
  template <typename Test>
  bool Any(int x1, int y1, int x2, int y2, Test&& test) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (test(Pixel(x, y))) return true;
      }
    }
    return false;
  }
  bool Shows(int x1, int y1, int x2, int y2, uint8_t colour) {
    return Any(x1, y1, x2, y2, [colour](uint8_t pixel) { return pixel == colour; });
  }
  bool Lit(int x1, int y1, int x2, int y2) {
    return Any(x1, y1, x2, y2, [](uint8_t pixel) { return pixel != 0; });
  }
  bool SoundLabelSays(uint8_t colour) { return Shows(129, 94, 142, 98, colour); }

  // Runs the title screen until `escapeMs`, calling `sample` every half millisecond of emulated time on the way.
  void RunTitle(uint64_t escapeMs, const std::function<void()>& sample = {}) {
    PressAt(escapeMs, ESC);
    if (sample) {
      for (uint64_t t = 0; t < escapeMs * 1000; t += 500) machine().At(t, sample);
    }
    ASSERT_EQ(Run([] {
                InitTimer();
                InitVideo();
                LoadGameData();
                LoadHighScores(highScores);
                StartTimer();
                gameState.ticksPerFrame = 2;
                EnterGraphics();
                RunFrontEnd();
                LeaveGraphics();
                StopTimer();
                FreeGameData();
              }),
              0);
  }
};

TEST_F(FrontEndTest, TheAnimationRunsOnTheFrameClock) {
  // When each animation first shows: the sound label is drawn last of the title screen, the marquee lights the
  // second pixel of its top edge in its second colour, the ENTER word turns bright green, the first ghost picture
  // appears left of its name.
  std::optional<uint64_t> drawn, marquee, enter, ghost;
  const auto first = [&](std::optional<uint64_t>& when, bool now) {
    if (!when && now) when = machine().clock().Now();
  };
  RunTitle(1000, [&] {
    first(drawn, graphicsActive && SoundLabelSays(10));
    first(marquee, drawn && Pixel(88, 29) == 12);
    first(enter, drawn && Shows(98, 15, 118, 20, 10));
    first(ghost, drawn && Lit(90, 32, 94, 36));
  });
  ASSERT_TRUE(drawn && marquee && enter && ghost);
  // Frame steps 8, 12 and 16, two ticks each, after the screen was drawn.
  EXPECT_NEAR(static_cast<double>(*marquee - *drawn), 16.0 * TICK_US, TICK_US);
  EXPECT_NEAR(static_cast<double>(*enter - *drawn), 24.0 * TICK_US, TICK_US);
  EXPECT_NEAR(static_cast<double>(*ghost - *drawn), 32.0 * TICK_US, TICK_US);
}

TEST_F(FrontEndTest, TheOKeyTogglesTheSoundLabelAndOtherKeysDoNothing) {
  PressAt(300, 'o');
  PressAt(400, 0x4800);  // cursor up: 0, then 'H'
  std::optional<bool> afterO, afterUp;
  machine().At(350'000, [&] { afterO = gameState.soundOn; });
  machine().At(450'000, [&] { afterUp = gameState.soundOn; });
  PressAt(500, 0x4F00);  // End: 0, then 79, which is 'O'
  std::optional<bool> onAfterEnd;
  machine().At(550'000, [&] { onAfterEnd = SoundLabelSays(10) && !SoundLabelSays(4); });
  RunTitle(700);
  EXPECT_EQ(afterO, false);
  EXPECT_EQ(afterUp, false);
  EXPECT_EQ(onAfterEnd, true) << "the End key toggles back on: ON in green";
}

TEST_F(FrontEndTest, EscapeEndsTheLoopAndDropsWhatIsStillTyped) {
  PressAt(200, ESC);
  PressAt(200, 'x');
  PressAt(200, 'y');
  RunTitle(5000);
  EXPECT_LT(machine().clock().Now(), 1'000'000u) << "the first ESC ended it";
  EXPECT_TRUE(machine().keyboard().Empty());
}

TEST_F(FrontEndTest, TheScorePanelShowsTheBuiltInTableInLightBlue) {
  std::optional<bool> blueScores, otherScores, cyanLastScore;
  machine().At(100'000, [&] {
    blueScores = Shows(19, 25, 50, 53, 9);
    otherScores = Shows(19, 25, 50, 53, 15) || Shows(19, 25, 50, 53, 7);
    cyanLastScore = Shows(20, 64, 66, 68, 3);
  });
  RunTitle(200);
  EXPECT_EQ(blueScores, true);
  EXPECT_EQ(otherScores, false);
  EXPECT_EQ(cyanLastScore, true);
}

// The title screen after the whole start-up, where a game can be played.
class FrontEndGameTest : public GameTest {};

struct TitleButtonCase {
  const char* name;
  bool joystickOn;
  int button;
  bool starts;
};

void PrintTo(const TitleButtonCase& c, std::ostream* out) { *out << c.name; }

class FrontEndButtonTest : public FrontEndGameTest, public ::testing::WithParamInterface<TitleButtonCase> {};

TEST_P(FrontEndButtonTest, AJoystickButtonStartsAGameOnlyWhileTheJoystickIsOn) {
  const TitleButtonCase& c = GetParam();
  pc::Sticks held = pc::Sticks::AtRest();
  held.buttons[static_cast<size_t>(c.button)] = true;
  machine().gamePort().Set(pc::Sticks::AtRest());
  machine().At(500'000, [&] { machine().gamePort().Set(held); });
  int games = 0;
  EveryStep([&] {
    // The button is let go in the game, which ends at once.
    ++games;
    machine().gamePort().Set(pc::Sticks::AtRest());
    gameState.lives = 0;
  });
  PressAt(10'000, ESC);
  ASSERT_EQ(AfterStartUp([&] {
              gameState.joystickOn = c.joystickOn;
              RunFrontEnd();
            }),
            0);
  EXPECT_EQ(games, c.starts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FrontEndButtonTest,
                         ::testing::Values(TitleButtonCase{"Button0", true, 0, true},
                                           TitleButtonCase{"Button1", true, 1, true},
                                           TitleButtonCase{"Button2", true, 2, false},
                                           TitleButtonCase{"Button3", true, 3, false},
                                           TitleButtonCase{"Button0WithTheJoystickOff", false, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
