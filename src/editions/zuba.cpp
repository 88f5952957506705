// zuba, the general edition: the 160 by 100 picture in a reprogrammed colour text mode, sound on the PC
// speaker, the Tandy/PCjr chip, a CMS or an Adlib.

#include "editions/zuba_program.h"
#include "host/run.h"

int main(int argc, char** argv) {
  return host::Run(argc, argv, {"zuba", pc::Profile::vga, ZubaProgram, ZubaSoundSwitches});
}
