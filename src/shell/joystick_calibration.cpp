#include "shell/joystick_calibration.h"

#include <array>
#include <string>

#include "game/actors.h"
#include "services/edition_constants.h"
#include "services/joystick.h"
#include "services/keyboard.h"
#include "state/game_state.h"
#include "video/data_files.h"
#include "video/display_mode.h"
#include "video/screen.h"
#include "video/text.h"

namespace {

// Each line's x is its offset from the screen's centre column.
constexpr std::array<PlacedText, 6> CALIBRATION_TEXTS{{
    {0, 22, "\\EJOYSTICK CALIBRATION"},
    {0, 39, "CENTER STICK AND PRESS"},
    {0, 45, "\\FBUTTON\\7 OR \\FSPACEBAR"},
    {0, 51, "TO CALIBRATE"},
    {0, 60, "OR \\FESC\\7 TO CANCEL AND"},
    {0, 66, "DISABLE JOYSTICK"},
}};

constexpr uint8_t NO_KEY = 126;
constexpr uint8_t SPACE = 32;

// A reading in light green on its blue box, the box cleared while the beam is out of sight.
void ShowReading(int cx, int boxLeft, int middle, uint16_t reading) {
  WaitVerticalRetrace();
  FillBox(static_cast<int16_t>(cx + boxLeft), 29, static_cast<int16_t>(cx + boxLeft + 34), 35, 1);
  DrawTextCentred(static_cast<uint8_t>(cx + middle), 30, std::to_string(reading), 10, gameFont);
}

// The stick at rest gives the centre of both axes; axis-1 counts are scaled to axis-0 counts, so one dead
// zone of a quarter of the centre serves both.
void TakeCentre(uint16_t x, uint16_t y) {
  gameState.centreX = x;
  gameState.centreY = y;
  gameState.yScale = static_cast<double>(x) / static_cast<double>(y);
  gameState.deadZoneX = static_cast<int16_t>(x / 4);
  gameState.deadZoneY = static_cast<int16_t>(static_cast<double>(y) * gameState.yScale / 4.0);
}

}  // namespace

bool CalibrateJoystick(uint8_t cx) {
  if (ReadJoystickAxis(0) >= JOYSTICK_READ_LIMIT) {
    player.secondDirection = NO_DIRECTION;
    return false;
  }
  uint8_t lastKey = NO_KEY;
  for (const PlacedText& line : CALIBRATION_TEXTS) {
    DrawTextCentred(static_cast<uint8_t>(cx + line.x), line.y, line.text, 7, gameFont);
  }
  do {
    const uint16_t x = ReadJoystickAxis(0);
    ShowReading(cx, -36, -17, x);
    const uint16_t y = ReadJoystickAxis(1);
    ShowReading(cx, 2, 17, y);
    // Any other key is remembered, and keeps neither a button nor a later space from confirming.
    if (KeyWaiting()) lastKey = ReadKeyRaw();
    if (lastKey == SPACE || JoystickButtonDown(0) || JoystickButtonDown(1)) {
      WaitJoystickButtonsUp();
      TakeCentre(x, y);
      lastKey = SPACE;
    } else if (lastKey == ESC) {
      player.secondDirection = NO_DIRECTION;
    }
  } while (lastKey != ESC && lastKey != SPACE);
  return lastKey == SPACE;
}
