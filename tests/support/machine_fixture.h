#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pc/machine.h"
#include "support/scratch_dir.h"

namespace test {

// A virtual PC for one test: its DOS directory is a scratch directory and its console output is kept in
// `console`. Booting it loads the program afresh, so every module's variables start from their start values
// whatever the test before left in them; the variables a test sets up after booting are what its first run starts
// from.
class MachineTest : public ::testing::Test {
 protected:
  // Makes the machine and loads the program; `options.directory` and `options.console` are set here. Without
  // options it is the machine that the edition's tests run on.
  pc::Machine& Boot();
  pc::Machine& Boot(pc::MachineOptions options);
  pc::Machine& machine() { return *machine_; }
  // Runs `body` as a program on the machine (booting a default one first if there is none).
  int Run(const std::function<void()>& body);
  // Presses `key` (a BIOS keyboard word) at emulated millisecond `ms`.
  void PressAt(uint64_t ms, uint16_t key);
  // The colour of pixel (x, y) of the game's picture on the screen, as the edition holds it.
  uint8_t Pixel(int x, int y);

  ScratchDir dir;
  std::string console;
  // When set, the bytes the console still takes: a write beyond them comes back short, as when standard output
  // is redirected to a full disk.
  std::optional<size_t> consoleRoom;

 private:
  std::unique_ptr<pc::Machine> machine_;
};

}  // namespace test
