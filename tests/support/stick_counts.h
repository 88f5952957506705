#pragma once

#include <cstdint>

#include "pc/devices/game_port.h"

namespace test {

// Where a stick stands for its axis to read `count` on the game port at one read a microsecond: its one-shot
// ends half way through the count-th read after the write.
inline double StickFor(uint16_t count) {
  const double ohms = (count * 1000.0 - 500.0 - static_cast<double>(pc::GamePort::kBaseNs)) /
                      static_cast<double>(pc::GamePort::kNsPerOhm);
  return ohms / (pc::GamePort::kFullOhms / 2) - 1;
}

}  // namespace test
