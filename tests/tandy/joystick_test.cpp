// The Tandy edition's joystick port: an axis is timed for twice as many reads as in the general edition.

#include <gtest/gtest.h>

#include "pc/devices/game_port.h"
#include "pc/machine.h"
#include "services/edition_constants.h"
#include "services/joystick.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

class TandyJoystickTest : public MachineTest {};

TEST_F(TandyJoystickTest, AnAxisIsTimedForAtMost32767Reads) {
  pc::MachineOptions options;
  options.profile = pc::Profile::tandy1000;
  Boot(options);
  Run([&] {
    InitJoystickPort();
    EXPECT_EQ(JOYSTICK_READ_LIMIT, 32767);
    for (uint16_t axis = 0; axis < 4; ++axis) EXPECT_EQ(ReadJoystickAxis(axis), 32767) << axis;
    machine().gamePort().Set(pc::Sticks::AtRest());
    EXPECT_EQ(ReadJoystickAxis(0), 575);
  });
}

}  // namespace
}  // namespace test
