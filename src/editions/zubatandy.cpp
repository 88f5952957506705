// zubatandy, the Tandy edition: the same picture in the 160 by 200 graphics mode of the Tandy 1000 and the
// PCjr, sound on their three-voice chip.

#include "host/native/run.h"
#include "services/joystick.h"
#include "services/timer.h"
#include "shell/front_end.h"
#include "shell/program.h"
#include "sound/sound_backend.h"
#include "video/video_backend.h"

namespace {

constexpr Banner BANNER{"zubatandy " ZUBA_VERSION, "A maze chase in sixteen colours for the Tandy 1000 and the PCjr"};

void ZubaTandy() {
  InitTimer();
  InitSound();
  InitVideo();
  InitJoystickPort();
  ProgramBody(BANNER, PlayOnScreen);
}

}  // namespace

int main(int argc, char** argv) { return host::Run(argc, argv, {"zubatandy", pc::Profile::tandy1000, ZubaTandy}); }
