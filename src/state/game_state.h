#pragma once

#include <cstdint>

// The play state that the whole program shares. Every field starts at zero when the program is loaded.
struct GameState {
  uint16_t lives;           // lives left, the one in play included; the game ends at 0
  uint16_t level;           // 1 for the first level
  uint16_t levelRow;        // min(level, 21): the row of the level table in use
  uint16_t dotsLeft;        // dots and energizers not yet eaten
  int32_t score;            // points of the game; kept after it as the last score
  uint16_t ticksPerFrame;   // ticks of TickCount in one frame
  uint16_t framesPerStep;   // frames per game step, from the level table
  uint16_t phase;           // 0 to framesPerStep - 1: the frame's place in its cycle
  uint16_t frameCount;      // frames since the level began; its parity paces the mode schedule
  uint16_t framesSinceDot;  // 0 to 120, back to 0 whenever something is eaten
  uint16_t blueTimer;       // frames of frightened time left
  int16_t ghostPoints;      // points for the next ghost eaten
  uint16_t currentMode;     // 0 scatter, 1 chase: the scheduled mode
  uint16_t scheduleIndex;   // the next entry of the mode schedule
  uint16_t scheduleLeft;    // units of 2 frames left of the present entry
  uint16_t frightenedCount; // ghosts frightened after the last step
  uint16_t sirenIndex;      // 0 to 23, the place in the siren's scale
  uint16_t dotSoundLeft;    // frames left of the dot blip
  uint16_t lifeSoundLeft;   // frames left of the extra-life sweep
  uint16_t energizerPhase;  // 0 to 5, the energizers' blink counter
  bool soundOn;             // sound effects on; the "O" key toggles it
  bool joystickPresent;     // the "/joy" switch was given
  bool joystickOn;          // the player steers with the calibrated joystick
  int16_t joyX;             // the last joystick deflections, in axis-0 counts from the centre
  int16_t joyY;
  uint16_t centreX;         // the joystick's calibration: the axis counts at rest,
  uint16_t centreY;
  double yScale;            // centreX / centreY, which turns axis-1 counts into axis-0 counts,
  int16_t deadZoneX;        // and the deflections within which the stick counts as at rest
  int16_t deadZoneY;
  int32_t highScore;        // the best score shown on screen
};

extern GameState gameState;
