/*
 * Checks how host files are written and how failed writes are counted, with real files, a
 * pseudo-terminal and /dev/full, the device on which writes fail for lack of space. An OutputFile
 * opens in its constructor, which leaves any failure in OpenError, and pieces it still holds back
 * are written at Close or at its destruction. A failed write is told on standard error and counted
 * by the HostFiles alive then, whose ExitCode turns 0 into kWriteFailed. A HostFiles must
 * therefore be made before the failures it is to count. FileIdentity tells whether two paths lead
 * to one file, even one that does not exist yet.
 */
#include "host/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace host {
namespace {

// Compared with the whole of the captured standard error, so a second message fails the test as
// well. The reason at its end is the C library's text for ENOSPC.
constexpr std::string_view kTraceNotSaved = "zuba: the trace /dev/full was not saved: No space left on device\n";

TEST(FileIdentity, NamesOfOneFileAreOneWhateverThePath) {
  const test::ScratchDir dir;
  const std::filesystem::path at = dir.Path();
  dir.Write("there", "a file");
  std::filesystem::create_hard_link(at / "there", at / "linked");
  std::filesystem::create_symlink("there", at / "link");
  std::filesystem::create_symlink("not-yet", at / "dangling");
  // A chain of two links to a file that is not there: to-dangling leads to dangling, and that to
  // not-yet. Writing through either link would create not-yet, so all three names must already
  // count as one file.
  std::filesystem::create_symlink("dangling", at / "to-dangling");
  std::filesystem::create_directory(at / "sub");
  std::filesystem::create_directory_symlink(at / "sub", at / "folder-link");
  const std::filesystem::path here = std::filesystem::current_path();
  struct Case {
    std::filesystem::path first, second;
    bool same;
  };
  // Where the last part of a path does not exist, its folder still has to be resolved:
  // folder-link/x is sub/x because folder-link leads to sub. Relative names count from the working
  // directory.
  for (const Case& c : std::vector<Case>{
           {at / "there", at / "linked", true},
           {at / "there", at / "link", true},
           {at / "there", at / "sub/../there", true},
           {at / "not-yet", at / "dangling", true},
           {at / "not-yet", at / "to-dangling", true},
           {at / "sub/x", at / "folder-link/x", true},
           {at / "folder-link/../x", at / "x", true},
           {"x-not-there", "./x-not-there", true},
           {"x-not-there", here / "x-not-there", true},
           {at / "there", at / "THERE", false},
           {at / "not-yet", at / "not-yet-either", false},
       }) {
    EXPECT_EQ(FileIdentity(c.first) == FileIdentity(c.second), c.same) << c.first << " " << c.second;
  }
  // Special is for what exists and is not a regular file, such as a device or a folder. A name not
  // yet taken is not special.
  EXPECT_FALSE(FileIdentity(at / "there").Special());
  EXPECT_FALSE(FileIdentity(at / "not-yet").Special());
  EXPECT_TRUE(FileIdentity("/dev/null").Special());
  EXPECT_TRUE(FileIdentity(at / "sub").Special());
}

TEST(OutputFile, ThePiecesLandInTheFileAsTheyWereWritten) {
  const test::ScratchDir dir;
  // The file is there already, so opening it has to replace the old text and not add to it.
  dir.Write("trace", "what was there before, longer than what comes now");
  const HostFiles files;
  std::string written;
  {
    OutputFile file("zuba", "the trace", dir.Path() / "trace");
    ASSERT_EQ(file.OpenError(), "");
    // Pieces of every size, across the blocks the file is written in.
    for (size_t size = 0; written.size() < 3 * OutputFile::kBlock; size = size * 3 + 1) {
      // The sizes run 0, 1, 4, 13, 40 and on, cut by the remainder to at most kBlock + 6, so a
      // piece can be larger than a block. The letter moves with the length so far, which makes
      // pieces that are lost or out of order show up.
      const std::string piece(size % (OutputFile::kBlock + 7), char('a' + written.size() % 26));
      file.Write(piece);
      written += piece;
    }
    file.Close();
    // Dropped without a trace: it neither reaches the file nor counts as a failed write.
    file.Write("after the close");
  }
  EXPECT_EQ(dir.Read("trace"), written);
  EXPECT_EQ(files.ExitCode(0), 0);
}

// What has come out of the terminal of `master` by now, without waiting for more.
std::string ComeOut(int master) {
  std::string out;
  std::array<char, 256> bytes{};
  pollfd ready{master, POLLIN, 0};
  // A timeout of 0 makes poll return at once, so a terminal with nothing to give ends the loop
  // where read would block. POLLIN is checked as well because poll also returns for a hang-up or
  // an error.
  while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
    const ssize_t n = ::read(master, bytes.data(), bytes.size());
    if (n <= 0) break;
    out.append(bytes.data(), size_t(n));
  }
  return out;
}

TEST(OutputFile, ATerminalGetsEachPieceAsItComes) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal";
  const std::string terminal = ::ptsname(master);
  {
    // Modes belong to the terminal and not to the descriptor, so raw mode set through this one
    // also holds for the one OutputFile opens.
    const int held = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    // Lines as they are, without a carriage return put in front of each line feed.
    termios modes{};
    ::tcgetattr(held, &modes);
    ::cfmakeraw(&modes);
    ::tcsetattr(held, TCSANOW, &modes);
    OutputFile file("zuba", "the trace", terminal);
    ASSERT_EQ(file.OpenError(), "");
    file.Write("{\"ms\":100}\n");
    // Read before any Close, so a piece held back would leave this empty.
    EXPECT_EQ(ComeOut(master), "{\"ms\":100}\n");
    file.Write("{\"ms\":150}\n");
    EXPECT_EQ(ComeOut(master), "{\"ms\":150}\n");
    ::close(held);
  }
  ::close(master);
}

TEST(OutputFile, AFileThatCannotBeWrittenIsToldOnceAndTheRestDropped) {
  const HostFiles files;
  OutputFile file("zuba", "the trace", "/dev/full");
  ASSERT_EQ(file.OpenError(), "");
  testing::internal::CaptureStderr();
  const std::string line(1000, 'x');
  // Goes on well past the first failed block, so that later blocks and the Close have their chance
  // to report again; one message must remain.
  for (size_t written = 0; written < 5 * OutputFile::kBlock; written += line.size()) file.Write(line);
  file.Close();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kTraceNotSaved);
  EXPECT_EQ(files.ExitCode(0), HostFiles::kWriteFailed);
}

TEST(OutputFile, ThePiecesHeldBackAtTheCloseAreWrittenAndTheirFailureTold) {
  const HostFiles files;
  testing::internal::CaptureStderr();
  {
    OutputFile file("zuba", "the trace", "/dev/full");
    // There is no Close here: the destructor at the end of the block has to write the line and
    // tell of the failure, which is why the capture is read only after it.
    file.Write("one line\n");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kTraceNotSaved);
  EXPECT_EQ(files.ExitCode(0), HostFiles::kWriteFailed);
}

TEST(OutputFile, AFileThatCannotBeMadeSaysWhy) {
  const test::ScratchDir dir;
  const OutputFile file("zuba", "the trace", dir.Path() / "gone" / "trace");
  EXPECT_EQ(file.OpenError(), "No such file or directory");
}

TEST(HostFiles, AFailureIsOnTheAccountOfTheRunAliveThenAndNoOther) {
  testing::internal::CaptureStderr();
  // Told on standard error like the others, but it comes before `run` exists and so must not show
  // in its exit code.
  HostFiles::NotSaved("zuba", "the trace", "before", "No space left on device");
  const HostFiles run;
  {
    // Takes the account over from `run` while it lives; once it is gone, failures count for `run`
    // again.
    const HostFiles inner;
    HostFiles::NotSaved("zuba", "the trace", "inner", "No space left on device");
    EXPECT_EQ(inner.ExitCode(0), HostFiles::kWriteFailed);
  }
  EXPECT_EQ(run.ExitCode(0), 0);
  HostFiles::NotSaved("zuba", "the trace", "outer", "No space left on device");
  EXPECT_EQ(run.ExitCode(0), HostFiles::kWriteFailed);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 3) << told;
}

}  // namespace
}  // namespace host
