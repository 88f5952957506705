// zuba, the general edition, as a libretro core.

#include "editions/zuba_program.h"
#include "host/libretro/core_edition.h"

const host::CoreEdition& host::LibretroEdition() {
  static const CoreEdition edition{
      .program = {"zuba", pc::Profile::vga, ZubaProgram, ZubaSoundSwitches},
      .title = "zuba",
      .machines = "vga|ega|cga|mcga|pcjr|tandy1000|tandy-sl|mda",
      .chooseSound = true,
  };
  return edition;
}
