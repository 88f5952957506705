#pragma once

#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace test {

struct ProgramResult {
  int exitCode = -1;  // -1 when the program did not end by itself
  std::string out;
  std::string err;
};

// Runs a program with `arguments`, headless and on the fast clock unless the arguments say otherwise, and
// waits for it to end (it is killed if it has not ended after a minute).
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments);

// A scratch directory holding the game's data files, as a player's game directory would.
class GameDir : public ScratchDir {
 public:
  GameDir();
  std::string DirOption() const { return "--dir=" + Path().string(); }
};

inline const std::string kZuba = ZUBA_PROGRAM;
inline const std::string kZubaTandy = ZUBATANDY_PROGRAM;

}  // namespace test
