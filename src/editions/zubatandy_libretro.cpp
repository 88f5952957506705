// zubatandy, the Tandy edition, as a libretro core.

#include "editions/zubatandy_program.h"
#include "host/libretro/core_edition.h"

const host::CoreEdition& host::LibretroEdition() {
  static const CoreEdition edition{
      .program = {"zubatandy", pc::Profile::tandy1000, ZubaTandyProgram, {}},
      .title = "zubatandy",
      .machines = "tandy1000|tandy-sl|pcjr",
      .chooseSound = false,
  };
  return edition;
}
