// libFuzzer's entry for one file of the game's directory, FUZZED_FILE: the whole program of EDITION runs with the
// input as that file. A run-time error is a fine ending; a crash, a sanitizer report or a program that waits for
// ever is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "fuzz/fuzzed_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (fuzz::RunGameWith(EDITION, FUZZED_FILE, std::span<const uint8_t>(data, size)) == fuzz::Ending::hung) {
    std::fputs("the program waits for ever on this " FUZZED_FILE "\n", stderr);
    std::abort();
  }
  return 0;
}
