#include <gtest/gtest.h>

#include "support/program_run.h"

namespace test {
namespace {

TEST(StartUp, PlainStartPrintsTheStartUpAndShutDownLinesInOrder) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption()});
  EXPECT_EQ(run.exitCode, 0);
  const std::string banner = "\r\nzuba " ZUBA_VERSION "\r\nA maze chase in sixteen colours for the IBM PC and compatibles\r\n\r\n";
  const std::string expected = banner + "26624\r\nLoading Data\r\nInitializing Sprites System\r\n\r\n"
                               "Starting Timer - Complete\r\nStarting Sound - Complete\r\n" +
                               banner + "Halted: Graphics Sound Timer - Releasing Memory - Complete\r\n";
  EXPECT_EQ(run.out.substr(0, expected.size()), expected);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace test
