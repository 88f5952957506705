/*
 * Starts the timer, sound, video and joystick port in that order, then hands control to the shared
 * program body with this edition's banner and play function.
 */
#include "editions/zubatandy_program.h"

#include "services/joystick.h"
#include "services/timer.h"
#include "shell/front_end.h"
#include "shell/program.h"
#include "sound/sound_backend.h"
#include "video/video_backend.h"

namespace {

constexpr Banner BANNER{"zubatandy " ZUBA_VERSION, "A maze chase in sixteen colours for the Tandy 1000 and the PCjr"};

}  // namespace

void ZubaTandyProgram() {
  InitTimer();
  InitSound();
  InitVideo();
  InitJoystickPort();
  ProgramBody(BANNER, PlayOnScreen);
}
