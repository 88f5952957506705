#include <gtest/gtest.h>

#include <fstream>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

struct PngSize {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const PngSize&) const = default;
};

// The size a PNG file says it has, from its header chunk; nothing if the file is not a PNG.
std::optional<PngSize> SizeOfPng(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 24> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
  constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(kSignature.begin(), kSignature.end(), head.begin()) || std::string(&head[12], &head[16]) != "IHDR") {
    return std::nullopt;
  }
  const auto big = [&](size_t at) {
    return uint32_t(head[at]) << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3];
  };
  return PngSize{big(16), big(20)};
}

TEST(HostScreenshot, EachScreenshotIsAPngOfTheMonitorsRaster) {
  const GameDir game;
  const ScratchDir shots;
  // The help waits at its pause on the CGA's 80-column text mode: 640 by 200 dots.
  const ProgramResult run = RunProgram(
      kZuba, {game.DirOption(), "--machine=cga", "/?", "--screenshot=300:" + (shots.Path() / "one.png").string(),
              "--screenshot=2000:" + (shots.Path() / "two.PNG").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(SizeOfPng(shots.Path() / "one.png"), (PngSize{640, 200}));
  EXPECT_EQ(SizeOfPng(shots.Path() / "two.PNG"), (PngSize{640, 200}));
}

TEST(HostScreenshot, WithoutAQuitTimeTheProgramLastsUntilTheLastScreenshot) {
  const GameDir game;
  const ScratchDir shots;
  // No keys at all: the end would come after a second, but the screenshot at ten seconds holds it off.
  const ProgramResult run =
      RunProgram(kZuba, {game.DirOption(), "/?", "--screenshot=10000:" + (shots.Path() / "late.png").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(SizeOfPng(shots.Path() / "late.png").has_value());
  EXPECT_NE(run.out.find("Thank you for playing"), std::string::npos);
}

TEST(HostScreenshot, AScreenshotThatCannotBeSavedIsToldAndTheGameGoesOnToEndWithCode74) {
  const ScratchDir shots;
  // A directory where the file should go, and a disk that is full: nothing can be written to either, whoever
  // runs the test.
  std::filesystem::create_directory(shots.Path() / "taken.png");
  std::filesystem::create_symlink("/dev/full", shots.Path() / "full.png");
  for (const std::string name : {"taken.png", "full.png"}) {
    SCOPED_TRACE(name);
    const GameDir game;
    const std::string file = (shots.Path() / name).string();
    const ProgramResult run =
        RunProgram(kZuba, {game.DirOption(), "/?", "--screenshot=100:" + file, "--quit-after=3000"});
    EXPECT_EQ(run.exitCode, 74);
    EXPECT_TRUE(run.err.starts_with("zuba: the screenshot " + file + " was not saved: ")) << run.err;
    EXPECT_EQ(Count(run.err, "\n"), 1u) << run.err;
    EXPECT_NE(run.out.find("Thank you for playing"), std::string::npos);
  }
}

TEST(HostScreenshot, TheNewOptionsThatAreNotRightEndWithCode64BeforeTheProgramStarts) {
  const GameDir game;
  for (const std::string option :
       {"--video=window", "--colors=8", "--colors", "--screenshot=500", "--screenshot=x:a.png",
        "--screenshot=500:a.bmp", "--screenshot=500:/nonexistent/zuba/a.png"}) {
    const ProgramResult run = RunProgram(kZuba, {game.DirOption(), option});
    SCOPED_TRACE(option);
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("zuba: " + option)) << run.err;
    EXPECT_EQ(Count(run.err, "\n"), 2u) << run.err;
    EXPECT_TRUE(run.err.ends_with("\n" + OptionExplained("zuba"))) << run.err;
  }
}

}  // namespace
}  // namespace test
