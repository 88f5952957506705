#pragma once

#include "pc/machine.h"
#include "support/machine_fixture.h"
#include "video/picture.h"

namespace test {

// A machine with the two pixel buffers allocated and drawing going into the composite, for the tests of an
// edition's screen operations, which read what they leave in display memory.
class ScreenFixture : public MachineTest {
 protected:
  void SetUp() override {
    Boot();
    AllocatePixelBuffers();
    DrawToComposite();
  }
  void TearDown() override { FreePixelBuffers(); }

  pc::DisplayMemory memory() { return machine().displayMemory(); }
};

}  // namespace test
