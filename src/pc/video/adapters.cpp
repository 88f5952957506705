// Which adapter each machine has, in the mode its BIOS leaves it in at power on.

#include <memory>

#include "pc/display.h"
#include "pc/video/cga.h"
#include "pc/video/ega_vga.h"
#include "pc/video/pcjr_tandy.h"

namespace pc {
namespace {

// The mode is set only once the constructor has finished, because virtual calls made while a base
// class is being constructed do not reach the overrides of the derived adapter.
template <typename Adapter, typename... Arguments>
std::unique_ptr<Display> PoweredOn(uint8_t mode, Arguments&&... arguments) {
  auto adapter = std::make_unique<Adapter>(std::forward<Arguments>(arguments)...);
  adapter->PowerOn(mode);
  return adapter;
}

}  // namespace

std::unique_ptr<Display> MakeDisplay(Profile profile, const Clock& clock, DisplayMemory memory) {
  using namespace video;
  switch (profile) {
    // VGA and EGA share one class; the first argument after the mode tells them apart.
    case Profile::vga:
      return PoweredOn<EgaVgaDisplay>(3, true, clock, memory);
    case Profile::ega:
      return PoweredOn<EgaVgaDisplay>(3, false, clock, memory);
    case Profile::mcga:
      return PoweredOn<CgaClassDisplay>(3, McgaBoard(), clock, memory);
    case Profile::pcjr:
      return PoweredOn<PcjrDisplay>(3, clock, memory);
    case Profile::tandy1000:
    case Profile::tandySl:
      return PoweredOn<TandyDisplay>(3, clock, memory);
    // Mode 7 is the one entry in the MDA's mode table; ProgramMode would refuse mode 3 on this
    // board.
    case Profile::mda:
      return PoweredOn<CgaClassDisplay>(7, MdaBoard(), clock, memory);
    // Leaves the switch for the return below, which also gives a profile value without a case a
    // display.
    case Profile::cga:
      break;
  }
  return PoweredOn<CgaClassDisplay>(3, CgaBoard(), clock, memory);
}

}  // namespace pc
