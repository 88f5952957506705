/*
 * Runs the joystick calibration screen on the emulated machine and checks how it ends, what it
 * stores and what it draws. A test plugs in a stick and schedules later stick changes, key presses
 * and pixel samples at machine times; Calibrate then starts the program, seeds the globals with
 * known results and returns once the screen has ended. Events therefore have to be scheduled
 * before Calibrate is called, and one of them has to end the screen unless no joystick is present.
 * The results are read from gameState and player, which the tests share with the code they run.
 */
#include "shell/joystick_calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "game/actors.h"
#include "pc/devices/game_port.h"
#include "pc/machine.h"
#include "state/game_state.h"
#include "support/game_fixture.h"
#include "support/stick_counts.h"
#include "video/screen.h"

namespace test {
namespace {

// Keys are words as the PC BIOS returns them, scan code in the high byte and ASCII in the low:
// 0x39 and 0x20 for the space bar, 0x01 and 0x1B for Escape.
constexpr uint16_t SPACE = 0x3920;
constexpr uint16_t ESC = 0x011B;

// The calibration screen at start-up, centred on the whole picture (x = 79) over a blue screen.
class CalibrationTest : public GameTest {
 protected:
  // The joystick A at rest readings of `x` and `y`, holding `buttons`.
  static pc::Sticks Reading(uint16_t x, uint16_t y, std::initializer_list<int> buttons = {}) {
    pc::Sticks sticks{.axes = {StickFor(x), StickFor(y), 0.0, 0.0}, .buttons = {}};
    for (const int button : buttons) sticks.buttons[static_cast<size_t>(button)] = true;
    return sticks;
  }
  void Plug(const pc::Sticks& sticks) { machine().gamePort().Set(sticks); }
  void PlugAt(uint64_t ms, const pc::Sticks& sticks) {
    // The machine's clock counts microseconds, so 200 ms becomes 200,000. The stick state is
    // captured by copy because the event fires after the caller's temporary is gone.
    machine().At(ms * 1000, [this, sticks] { Plug(sticks); });
  }

  // Runs the screen with the results of an earlier calibration in place, then `after` while the screen still
  // shows; answers its result and the time it returned at.
  struct Outcome {
    bool calibrated;
    uint64_t returnedAt;
  };
  Outcome Calibrate(const std::function<void()>& after = [] {}) {
    Outcome outcome{};
    EXPECT_EQ(AfterStartUp([&] {
                // Each seeded value differs from what a calibration in these tests stores, so a
                // field left alone can be told from one that was written, and RIGHT shows whether
                // the second direction was dropped.
                gameState.centreX = 1;
                gameState.centreY = 2;
                gameState.yScale = 0.5;
                gameState.deadZoneX = 3;
                gameState.deadZoneY = 4;
                player.secondDirection = RIGHT;
                ClearScreen(1);
                outcome.calibrated = CalibrateJoystick(79);
                outcome.returnedAt = Now();
                after();
              }),
              0);
    return outcome;
  }
  static void ExpectEarlierResults() {
    // These have to match the values that Calibrate seeds.
    EXPECT_EQ(gameState.centreX, 1);
    EXPECT_EQ(gameState.centreY, 2);
    EXPECT_EQ(gameState.yScale, 0.5);
    EXPECT_EQ(gameState.deadZoneX, 3);
    EXPECT_EQ(gameState.deadZoneY, 4);
  }

  // The box of the X reading (left of the centre line) or of the Y reading, with only the columns from the
  // first to the last that is not all blue: what the reading looks like wherever it stands in its box.
  std::vector<uint8_t> Box(bool left) {
    // With the centre line at 79, the X box covers columns 43 to 77 and the Y box 81 to 115, 35
    // columns each.
    const int x1 = left ? 79 - 36 : 79 + 2;
    // The range starts inverted, so a box that is all blue leaves first above last and gives an
    // empty vector.
    int first = x1 + 35;
    int last = x1 - 1;
    for (int x = x1; x <= x1 + 34; ++x) {
      for (int y = 29; y <= 35; ++y) {
        if (Pixel(x, y) == 1) continue;
        first = std::min(first, x);
        last = x;
      }
    }
    std::vector<uint8_t> pixels;
    for (int y = 29; y <= 35; ++y) {
      for (int x = first; x <= last; ++x) pixels.push_back(Pixel(x, y));
    }
    return pixels;
  }
  bool OnlyBlueAnd(const std::vector<uint8_t>& pixels, uint8_t colour) {
    // An empty or all-blue box answers false, so a reading that was never drawn fails the check
    // instead of passing it.
    bool shown = false;
    for (const uint8_t pixel : pixels) {
      if (pixel != 1 && pixel != colour) return false;
      shown = shown || pixel == colour;
    }
    return shown;
  }
};

TEST_F(CalibrationTest, WithoutAJoystickItAnswersAtOnceAndDrawsNothing) {
  // Stays false if the callback never runs, so the check below cannot pass by default.
  bool allBlue = false;
  const uint64_t start = Now();
  const Outcome outcome = Calibrate([&] {
    allBlue = true;
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 160; ++x) allBlue = allBlue && Pixel(x, y) == 1;
    }
  });
  EXPECT_FALSE(outcome.calibrated);
  EXPECT_TRUE(allBlue);
  EXPECT_LT(outcome.returnedAt - start, 100'000u) << "after one reading of the limit";
  EXPECT_EQ(player.secondDirection, NO_DIRECTION);
  ExpectEarlierResults();
}

TEST_F(CalibrationTest, SpaceTakesTheReadingsOfThatPassAsTheCentre) {
  Plug(Reading(120, 80));
  PressAt(100, SPACE);
  const Outcome outcome = Calibrate();
  EXPECT_TRUE(outcome.calibrated);
  EXPECT_GE(outcome.returnedAt, 100'000u);
  EXPECT_LT(outcome.returnedAt, 150'000u) << "at the end of the pass that took the key";
  EXPECT_EQ(gameState.centreX, 120);
  EXPECT_EQ(gameState.centreY, 80);
  // 120 / 80 gives the scale of 1.5, which brings Y to the range of X. Both dead zones are then a
  // quarter of 120; a quarter of the unscaled 80 would be 20.
  EXPECT_EQ(gameState.yScale, 1.5);
  EXPECT_EQ(gameState.deadZoneX, 30);
  EXPECT_EQ(gameState.deadZoneY, 30);
  EXPECT_EQ(player.secondDirection, RIGHT) << "a calibration leaves the second direction alone";
}

// The samples at 150, 350 and 550 ms each fall between two stick changes, well after the last one,
// so the screen has had time to redraw. Escape at 600 ms only ends the screen.
TEST_F(CalibrationTest, TheScreenShowsItsTextsAndTheLiveReadingsInTheirBoxes) {
  Plug(Reading(575, 575));
  PlugAt(200, Reading(1125, 25));
  PlugAt(400, Reading(575, 575));
  PressAt(600, ESC);
  // Left unset until the sample runs, so comparing with true also fails if the event never fired.
  std::optional<bool> yellowTitle, whiteWords, greyWords;
  std::vector<uint8_t> restX, restY, movedX, movedY, backX;
  machine().At(150'000, [&] {
    yellowTitle = Shows(40, 22, 118, 26, 14) && !Shows(40, 22, 118, 26, 7);
    whiteWords = Shows(40, 45, 118, 49, 15) && Shows(40, 45, 118, 49, 7);
    // Despite its name, this also covers the row at 60 to 64, which has to contain white.
    greyWords = Shows(40, 39, 118, 43, 7) && Shows(40, 51, 118, 55, 7) && Shows(40, 60, 118, 64, 15) &&
                Shows(40, 66, 118, 70, 7);
    restX = Box(true);
    restY = Box(false);
  });
  machine().At(350'000, [&] {
    movedX = Box(true);
    movedY = Box(false);
  });
  machine().At(550'000, [&] { backX = Box(true); });
  EXPECT_FALSE(Calibrate().calibrated);
  EXPECT_EQ(yellowTitle, true);
  EXPECT_EQ(whiteWords, true) << "BUTTON and SPACEBAR in white among the grey";
  EXPECT_EQ(greyWords, true);
  EXPECT_TRUE(OnlyBlueAnd(restX, 10)) << "the readings in light green on blue";
  EXPECT_TRUE(OnlyBlueAnd(movedY, 10));
  EXPECT_EQ(restX, restY) << "575 in both";
  EXPECT_NE(movedX, restX);
  EXPECT_NE(movedY, restY);
  EXPECT_NE(movedX, movedY) << "1125 and 25";
  EXPECT_EQ(backX, restX) << "each box is cleared before its reading is drawn";
}

struct ButtonCase {
  const char* name;
  std::vector<int> held;  // from 100 ms to 200 ms
  bool confirms;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

class CalibrationButtonTest : public CalibrationTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(CalibrationButtonTest, ButtonsZeroAndOneConfirmAndTheOthersDoNot) {
  const ButtonCase& c = GetParam();
  Plug(Reading(120, 80));
  pc::Sticks held = Reading(120, 80);
  for (const int button : c.held) held.buttons[static_cast<size_t>(button)] = true;
  PlugAt(100, held);
  PlugAt(200, Reading(120, 80));
  // Ends the screen in the cases where no button confirms. A confirming case has returned by 250
  // ms, before this key arrives.
  PressAt(500, ESC);
  const Outcome outcome = Calibrate();
  EXPECT_EQ(outcome.calibrated, c.confirms);
  if (c.confirms) {
    EXPECT_GE(outcome.returnedAt, 200'000u) << "not before every button is up";
    EXPECT_LT(outcome.returnedAt, 250'000u);
    EXPECT_EQ(gameState.centreX, 120);
  } else {
    ExpectEarlierResults();
  }
}

// The names become part of the test names, so they have to be unique and may hold only letters and
// digits, with no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Buttons, CalibrationButtonTest,
                         ::testing::Values(ButtonCase{"Button0", {0}, true}, ButtonCase{"Button1", {1}, true},
                                           ButtonCase{"Button2", {2}, false}, ButtonCase{"Button3", {3}, false},
                                           ButtonCase{"Button0WithButton3", {0, 3}, true},
                                           ButtonCase{"Buttons2And3", {2, 3}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Button 3 cannot confirm by itself, but it delays a confirmation begun by button 0: releasing 0
// at 150 ms is not enough, and the screen returns within a millisecond of 3 going up at 300 ms.
TEST_F(CalibrationTest, ButtonThreeStillDownHoldsTheConfirmationUntilItIsUp) {
  Plug(Reading(120, 80));
  PlugAt(100, Reading(120, 80, {0, 3}));
  PlugAt(150, Reading(120, 80, {3}));
  PlugAt(300, Reading(120, 80));
  const Outcome outcome = Calibrate();
  EXPECT_TRUE(outcome.calibrated);
  EXPECT_GE(outcome.returnedAt, 300'000u);
  EXPECT_LT(outcome.returnedAt, 301'000u);
}

// The lower bound of 200 ms shows that neither the letter nor cursor up, whose low byte is 0,
// ended the screen. Unlike a confirmation, the cancel also resets the second direction from the
// seeded RIGHT.
TEST_F(CalibrationTest, EscapeAfterOtherKeysCancelsAndDropsTheSecondDirection) {
  Plug(Reading(120, 80));
  PressAt(100, 'x');
  PressAt(150, 0x4800);
  PressAt(200, ESC);
  const Outcome outcome = Calibrate();
  EXPECT_FALSE(outcome.calibrated);
  EXPECT_GE(outcome.returnedAt, 200'000u);
  EXPECT_EQ(player.secondDirection, NO_DIRECTION);
  ExpectEarlierResults();
}

TEST_F(CalibrationTest, AnotherKeyDoesNotKeepAButtonFromConfirming) {
  Plug(Reading(120, 80));
  PressAt(100, 'x');
  PlugAt(200, Reading(120, 80, {1}));
  PlugAt(250, Reading(120, 80));
  EXPECT_TRUE(Calibrate().calibrated);
  EXPECT_EQ(gameState.centreY, 80);
}

// A stick missing from the start ends the screen at once, but one lost while it shows does not:
// the readings go to the limit and the space bar still accepts them. The boxes are sampled at 250
// ms, between the loss and the key.
TEST_F(CalibrationTest, AJoystickThatLosesContactShowsAndTakesTheLimit) {
  Plug(Reading(120, 80));
  PlugAt(100, pc::Sticks{});
  PressAt(300, SPACE);
  std::vector<uint8_t> limitX, limitY;
  machine().At(250'000, [&] {
    limitX = Box(true);
    limitY = Box(false);
  });
  EXPECT_TRUE(Calibrate().calibrated);
  EXPECT_EQ(gameState.centreX, 16383);
  EXPECT_EQ(gameState.centreY, 16383);
  // Equal readings give a scale of 1, and 16383 / 4 = 4095.75 is cut to 4095.
  EXPECT_EQ(gameState.yScale, 1.0);
  EXPECT_EQ(gameState.deadZoneX, 4095);
  EXPECT_EQ(gameState.deadZoneY, 4095);
  EXPECT_TRUE(OnlyBlueAnd(limitX, 10));
  EXPECT_EQ(limitX, limitY) << "16383 in both boxes";
}

}  // namespace
}  // namespace test
