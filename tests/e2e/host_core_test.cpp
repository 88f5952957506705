/*
 * Compares a program built on the core alone with the real one. It checks which libraries each
 * loads, whether one scripted game leaves the same output and files in both, and how the core
 * program turns down a screenshot. The runs are headless and timed by script, so their results can
 * be compared byte for byte.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace test {
namespace {

const std::string kCoreProgram = ZUBA_CORE_PROGRAM;

// The libraries that the dynamic linker loads for `program`, as ldd lists them.
std::string SharedLibrariesOf(const std::string& program) {
  std::string listed;
  // The single quotes keep a path with spaces as one word for the shell. The pipe is closed by
  // pclose on return.
  const std::unique_ptr<FILE, int (*)(FILE*)> ldd(popen(("ldd '" + program + "'").c_str(), "r"), pclose);
  if (!ldd) return listed;
  std::array<char, 512> line{};
  while (std::fgets(line.data(), int(line.size()), ldd.get()) != nullptr) listed += line.data();
  return listed;
}

TEST(HostCore, AProgramOnTheCoreAloneLinksNeitherSdlNorX11NorLibpng) {
  const std::string libraries = SharedLibrariesOf(kCoreProgram);
  // An empty listing, as from a failed ldd, would pass every check for absence below.
  ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  for (const char* library : {"libSDL2", "libX11", "libpng"}) {
    EXPECT_EQ(libraries.find(library), std::string::npos) << library << " in\n" << libraries;
  }
  // Shows that the search does find the library where it is linked.
  EXPECT_NE(SharedLibrariesOf(kZuba).find("libSDL2"), std::string::npos) << "the real program has the window";
}

// The same game, scripted, on the core alone and in the real program without a window: the same console, trace,
// sound, recording and table.
TEST(HostCore, AScriptedGameOnTheCorePlaysAsInTheRealProgram) {
  std::string keys = "@500 ENTER @3000 LEFT @6000 UP @9000 RIGHT @12000 O @14000 DOWN";
  // Adds 41 presses of Z, one a second, the last two seconds before the quit at 62000.
  for (int ms = 20000; ms <= 60000; ms += 1000) keys += " @" + std::to_string(ms) + " Z";
  struct Played {
    ProgramResult run;
    std::string trace, wav, recording, scores;
  };
  // Each call has a GameDir of its own, so neither program sees the other's score table. The files
  // are read into strings before the directory goes out of scope.
  const auto play = [&](const std::string& program) {
    const GameDir game;
    const std::string in = game.Path().string() + "/";
    const ProgramResult run = RunProgram(program, {game.DirOption(), "--keys=" + keys, "--quit-after=62000",
                                                   "--trace=" + in + "t", "--wav=" + in + "w", "--record=" + in + "r",
                                                   "/cms"});
    return Played{run, game.Read("t"), game.Read("w"), game.Read("r"), game.Read("SCORES.DAT")};
  };
  const Played core = play(kCoreProgram);
  const Played real = play(kZuba);
  ASSERT_EQ(core.run.exitCode, 0) << core.run.err;
  EXPECT_EQ(core.run.out, real.run.out);
  EXPECT_EQ(core.run.err, real.run.err);
  // The minimum sizes here and for the sound keep two empty files from passing as equal.
  EXPECT_GT(core.trace.size(), 10'000u);
  // Compared inside EXPECT_TRUE, so a failure does not print both long texts.
  EXPECT_TRUE(core.trace == real.trace);
  EXPECT_GT(core.wav.size(), 1'000'000u);
  EXPECT_TRUE(core.wav == real.wav);
  EXPECT_EQ(core.recording, real.recording);
  EXPECT_EQ(core.scores, real.scores);
}

TEST(HostCore, AScreenshotThatTheHostCannotSaveIsRefusedBeforeTheProgramStarts) {
  const GameDir game;
  const ProgramResult run =
      RunProgram(kCoreProgram, {game.DirOption(), "--screenshot=100:" + game.Path().string() + "/s.png"});
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zuba: --screenshot: this host cannot save pictures\n");
}

}  // namespace
}  // namespace test
