// zuba, the general edition, as a libretro core.

#include "editions/zuba_program.h"
#include "host/libretro/core_edition.h"

const host::CoreEdition& host::LibretroEdition() {
  static const CoreEdition edition{
      .program = {"zuba", pc::Profile::vga, ZubaProgram, ZubaSoundSwitches},
      .title = "zuba",
      // Not the MDA, on which the game only says that it needs colour and ends.
      .machines = "vga|ega|cga|mcga|pcjr|tandy1000|tandy-sl",
      .chooseSound = true,
  };
  return edition;
}
