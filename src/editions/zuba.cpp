// zuba, the general edition: the 160 by 100 picture in a reprogrammed colour text mode, sound on the PC
// speaker, the Tandy/PCjr chip, a CMS or an Adlib.

#include "host/run.h"
#include "services/timer.h"
#include "shell/front_end.h"
#include "shell/program.h"
#include "sound/devices/sound_selection.h"
#include "video/textmode/display_setup.h"

namespace {

constexpr Banner BANNER{"zuba " ZUBA_VERSION, "A maze chase in sixteen colours for the IBM PC and compatibles"};

void Zuba() {
  InitTimer();
  InitSound();
  InitVideo();
  ProgramBody(BANNER, PlayOnScreen);
}

}  // namespace

int main(int argc, char** argv) { return host::Run(argc, argv, {"zuba", pc::Profile::vga, Zuba}); }
