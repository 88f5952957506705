/*
 * Creates the emulated PC that a test owns and runs program bodies on it. Run and PressAt boot a
 * default machine if there is none; booting again replaces the machine, and key presses booked on
 * the old one go with it.
 */
#include "support/machine_fixture.h"

#include <algorithm>

#include "pc/program_load.h"
#include "pc/runtime.h"
#include "support/edition.h"

namespace test {

pc::Machine& MachineTest::Boot() {
  pc::MachineOptions options;
  options.profile = EDITION_MACHINE;
  return Boot(std::move(options));
}

pc::Machine& MachineTest::Boot(pc::MachineOptions options) {
  options.directory = dir.Path();
  options.console = [this](std::string_view text) {
    // With room for 5, a write of 8 bytes keeps 5 and answers 5; later writes answer 0.
    const size_t taken = consoleRoom ? std::min(text.size(), *consoleRoom) : text.size();
    if (consoleRoom) *consoleRoom -= taken;
    console += text.substr(0, taken);
    return taken;
  };
  // The old machine is destroyed before the new one is constructed, so the two never exist
  // together.
  machine_.reset();
  machine_ = std::make_unique<pc::Machine>(std::move(options));
  pc::LoadProgram();
  return *machine_;
}

int MachineTest::Run(const std::function<void()>& body) {
  if (!machine_) Boot();
  return pc::RunProgram(body);
}

uint8_t MachineTest::Pixel(int x, int y) { return PicturePixel(machine().displayMemory(), x, y); }

void MachineTest::PressAt(uint64_t ms, uint16_t key) {
  pc::Machine& m = machine_ ? *machine_ : Boot();
  m.At(ms * 1000, [&m, key] { m.keyboard().Push(key); });
}

}  // namespace test
