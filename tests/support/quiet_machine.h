#pragma once

#include <filesystem>
#include <string_view>

#include "pc/machine.h"

namespace test {

// A VGA machine on `directory` whose console lines go nowhere: for the host's tests, which look at what the host
// does, not at what the program prints.
inline pc::MachineOptions QuietVga(const std::filesystem::path& directory, pc::ClockMode clock) {
  return {.profile = pc::Profile::vga,
          .clock = clock,
          .directory = directory,
          .heapSize = 26624,
          .commandTail = {},
          .console = [](std::string_view text) { return text.size(); },
          .cards = {},
          .adapter = {}};
}

}  // namespace test
