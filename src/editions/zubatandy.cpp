// zubatandy, the Tandy edition: the same picture in the 160 by 200 graphics mode of the Tandy 1000 and the
// PCjr, sound on their three-voice chip.

#include "editions/zubatandy_program.h"
#include "host/run.h"

int main(int argc, char** argv) {
  return host::Run(argc, argv, {"zubatandy", pc::Profile::tandy1000, ZubaTandyProgram, nullptr});
}
