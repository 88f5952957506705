#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "pc/display.h"

namespace pc::video {

// The count behind Display::PictureChanges. The adapter counts its register writes as it takes them; display
// memory is written by the program directly, out of the adapter's sight, so each look compares it with the copy
// taken at the look before: 32 KB, far less than rendering a frame to find out whether anything changed.
class ChangeCount {
 public:
  // A write to a register that the picture depends on.
  void Count() { ++count_; }

  // The count once `memory` and the blinking have been looked at; `blinkedOff` is whether blinking characters
  // are in the dark half of their cycle now.
  uint64_t Look(DisplayMemory memory, bool blinkedOff) {
    if (!std::equal(memory.begin(), memory.end(), seen_.begin())) {
      std::copy(memory.begin(), memory.end(), seen_.begin());
      ++count_;
    }
    if (blinkedOff != blinkedOff_) {
      blinkedOff_ = blinkedOff;
      ++count_;
    }
    return count_;
  }

 private:
  uint64_t count_ = 0;
  std::array<uint8_t, kDisplayMemorySize> seen_{};
  bool blinkedOff_ = false;
};

}  // namespace pc::video
