#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/display.h"

namespace pc::video {

// The count behind Display::PictureChanges and Display::ChangedLines. The adapter counts its register writes as
// it takes them; display memory is written by the program directly, out of the adapter's sight, so each look
// compares it with the copy taken at the look before: 32 KB, far less than rendering a frame to find out
// whether anything changed. The look keeps which pieces of display memory it found changed, so that the
// adapter can tell which lines of its picture they reach.
class ChangeCount {
 public:
  // Display memory is told changed in pieces of this many bytes, aligned.
  static constexpr uint32_t kPieceBytes = 32;

  // A write to a register that the picture depends on.
  void Count() { ++count_; }

  // The count once `memory` and the blinking have been looked at; `blinkedOff` is whether blinking characters
  // are in the dark half of their cycle now.
  uint64_t Look(DisplayMemory memory, bool blinkedOff) {
    // Only display memory can have changed since the last look when the count is still the one it gave.
    const bool onlyMemory = count_ == looked_ && blinkedOff == blinkedOff_;
    changed_.reset();
    if (!std::equal(memory.begin(), memory.end(), seen_.begin())) {
      for (size_t piece = 0; piece < kPieces; ++piece) {
        const auto from = memory.begin() + ptrdiff_t(piece * kPieceBytes);
        const auto to = seen_.begin() + ptrdiff_t(piece * kPieceBytes);
        if (std::equal(from, from + kPieceBytes, to)) continue;
        std::copy(from, from + kPieceBytes, to);
        changed_.set(piece);
      }
      ++count_;
    }
    if (blinkedOff != blinkedOff_) {
      blinkedOff_ = blinkedOff;
      ++count_;
    }
    lookedBefore_ = onlyMemory ? std::optional(looked_) : std::nullopt;
    looked_ = count_;
    return count_;
  }

  // Whether the picture at the last look can differ from the one at the count `since` only where display memory
  // changed at that look.
  bool OnlyMemorySince(uint64_t since) const { return since == looked_ || since == lookedBefore_; }

  // Whether the last look found a change in the `bytes` bytes of display memory at `base` plus `address`, which
  // wraps at `mask` (one less than a power of two, at least a piece): always false when `since` is the last
  // count, as nothing has changed since then. Meant for a `since` that OnlyMemorySince allows.
  bool Changed(uint64_t since, uint32_t base, uint32_t address, uint32_t bytes, uint32_t mask) const {
    if (since == looked_ || bytes == 0) return false;
    const uint32_t first = address / kPieceBytes;
    const uint32_t last = (address + bytes - 1) / kPieceBytes;
    for (uint32_t piece = first; piece <= last; ++piece) {
      if (changed_[(base + (piece * kPieceBytes & mask)) / kPieceBytes % kPieces]) return true;
    }
    return false;
  }

 private:
  static constexpr size_t kPieces = kDisplayMemorySize / kPieceBytes;

  uint64_t count_ = 0;
  uint64_t looked_ = 0;                   // the count the last look gave
  std::optional<uint64_t> lookedBefore_;  // the count the look before gave, when only memory changed since
  std::array<uint8_t, kDisplayMemorySize> seen_{};
  std::bitset<kPieces> changed_;  // the pieces the last look found changed
  bool blinkedOff_ = false;
};

// Adds `lines` to the runs in `runs`, top to bottom: a run that meets or overlaps the last one is made one with it.
inline void AddLines(std::vector<Lines>& runs, Lines lines) {
  if (lines.first >= lines.end) return;
  if (!runs.empty() && lines.first <= runs.back().end) {
    runs.back().end = std::max(runs.back().end, lines.end);
    return;
  }
  runs.push_back(lines);
}

}  // namespace pc::video
