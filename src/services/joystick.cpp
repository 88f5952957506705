/*
 * Reads stick and buttons from the game port, whose number stays 0 until InitJoystickPort has run.
 */
#include "services/joystick.h"

#include "pc/machine.h"
#include "pc/program_load.h"
#include "services/edition_constants.h"

namespace {

uint16_t gamePort = 0;
const pc::ProgramVariables variables{gamePort};

}  // namespace

void InitJoystickPort() { gamePort = 0x201; }

uint16_t ReadJoystickAxis(uint16_t axis) {
  const auto mask = static_cast<uint8_t>(1u << (axis & 3));
  // An interrupt handler running inside the loop would take time that no read counts, and the axis
  // would measure too low.
  pc::Cli();
  pc::Out(gamePort, 0xFF);
  // The count is the measure: nothing else goes into this loop.
  uint16_t reads = 0;
  do {
    ++reads;
  } while ((pc::In(gamePort) & mask) != 0 && reads < JOYSTICK_READ_LIMIT);
  pc::Sti();
  return reads;
}

// A pressed button reads as 0; button 1 is bit 5, mask 0x20.
bool JoystickButtonDown(uint16_t button) { return (pc::In(gamePort) & (0x10u << (button & 3))) == 0; }

void WaitJoystickButtonsUp() {
  uint16_t button = 0;
  while (button < 4) button = JoystickButtonDown(button) ? 0 : static_cast<uint16_t>(button + 1);
}
