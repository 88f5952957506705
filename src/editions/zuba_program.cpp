#include "editions/zuba_program.h"

#include "services/joystick.h"
#include "services/timer.h"
#include "shell/front_end.h"
#include "shell/program.h"
#include "sound/sound_backend.h"
#include "video/video_backend.h"

namespace {

constexpr Banner BANNER{"zuba " ZUBA_VERSION, "A maze chase in sixteen colours for the IBM PC and compatibles"};

}  // namespace

void ZubaProgram() {
  InitJoystickPort();
  InitTimer();
  InitSound();
  InitVideo();
  ProgramBody(BANNER, PlayOnScreen);
}
