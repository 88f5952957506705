/*
 * Checks the file layer that programs use, where a failing operation ends the program with a
 * run-time error instead of returning a number. A test lays out files in a scratch directory and
 * passes a lambda to Run as the program. It then compares the exit code with the expected error,
 * and often the console report or the bytes left on disk too. Zero means that the lambda ran to
 * its end. Line reading from text files is covered at the end by a table of contents and expected
 * lines.
 */
#include "pc/file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "pc/file_size_limit.h"
#include "pc/machine.h"
#include "pc/runtime.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

// The span only points into the text, so the text must outlive the call that uses it; the string
// literals passed here do.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Group 1 holds the error number. The pattern is anchored at the end, so a report counts only as
// the last thing on the console.
const std::regex kReport("Runtime error ([0-9]+) at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$");

class FileTest : public MachineTest {
 protected:
  // The error number of the report on the console, 0 when there is none.
  int ReportedError() const {
    // A search rather than a full match, so that output the program wrote before the report does
    // no harm.
    std::smatch match;
    return std::regex_search(console, match, kReport) ? std::stoi(match[1].str()) : 0;
  }
};

TEST_F(FileTest, WrittenFileReadsBack) {
  EXPECT_EQ(Run([] {
              pc::File out = pc::File::Create("SCORES.DAT");
              out.Write(Bytes("ZUBA"));
              // The length is given because the first byte is zero: a view made from the bare
              // literal would stop there and be empty.
              out.Write(Bytes(std::string_view("\x00\x01", 2)));
              out.Close();
              pc::File in = pc::File::Open("scores.dat", pc::FileAccess::read);
              std::vector<uint8_t> buffer(6);
              in.Read(buffer);
              EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string("ZUBA\x00\x01", 6));
              // All six bytes are read, so ReadSome answers 0 at the end of the file, where Read
              // would raise error 100.
              EXPECT_EQ(in.ReadSome(buffer), 0);
              in.Close();
            }),
            0);
  EXPECT_EQ(dir.Read("SCORES.DAT"), std::string("ZUBA\x00\x01", 6));
}

// What is done to the directory or the handles before the open under test.
enum class Setup { none, readOnly, subdirectory, allHandlesTaken };

struct OpenCase {
  const char* name;
  Setup setup;
  const char* file;
  pc::FileAccess access;
  // Expected twice: as the exit code of the program and as the number in its console report.
  int error;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.name; }

class FileOpenTest : public FileTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(FileOpenTest, FailedOpenEndsWithTheDosErrorNumber) {
  const OpenCase& c = GetParam();
  dir.Write("MAP.DAT", "maze", c.setup == Setup::readOnly);
  if (c.setup == Setup::subdirectory) std::filesystem::create_directory(dir.Path() / "DATA");
  // Keeps the fifteen files open until the last open is tried. As temporaries they would give
  // their handles back at once and the sixteenth open would succeed.
  std::vector<pc::File> open;
  const int code = Run([&] {
    if (c.setup == Setup::allHandlesTaken) {
      for (int i = 0; i < 15; ++i) open.push_back(pc::File::Open("MAP.DAT", pc::FileAccess::read));
    }
    pc::File::Open(c.file, c.access);
  });
  EXPECT_EQ(code, c.error);
  EXPECT_EQ(ReportedError(), c.error) << console;
}

// For InSubdirectory the directory DATA exists but has no MAP.DAT in it. Error 3 rather than 2
// shows that the path itself is refused, not that the file was looked for and missed.
INSTANTIATE_TEST_SUITE_P(
    Failures, FileOpenTest,
    ::testing::Values(OpenCase{"Missing", Setup::none, "FONTS.FNT", pc::FileAccess::readWrite, 2},
                      OpenCase{"InSubdirectory", Setup::subdirectory, "DATA\\MAP.DAT", pc::FileAccess::read, 3},
                      OpenCase{"TooManyOpen", Setup::allHandlesTaken, "MAP.DAT", pc::FileAccess::read, 4},
                      OpenCase{"ReadOnlyForReadWrite", Setup::readOnly, "MAP.DAT", pc::FileAccess::readWrite, 5},
                      OpenCase{"ReadOnlyForWriting", Setup::readOnly, "MAP.DAT", pc::FileAccess::write, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileTest, SizeIsTheLengthAndLeavesTheFilePointerWhereItWas) {
  dir.Write("MAP.DAT", "abcdef");
  EXPECT_EQ(Run([] {
              pc::File in = pc::File::Open("MAP.DAT");
              std::vector<uint8_t> buffer(2);
              in.Read(buffer);
              // Two bytes are read by now. Size still counts from the start, giving 6 and not 4,
              // and the next read must go on with "cd".
              EXPECT_EQ(in.Size(), 6u);
              in.Read(buffer);
              EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "cd");
              in.Close();
            }),
            0);
}

TEST_F(FileTest, ReadOnlyFileOpensForReading) {
  dir.Write("TEXTS.TDT", "text", /*readOnly=*/true);
  EXPECT_EQ(Run([] { pc::File::Open("TEXTS.TDT", pc::FileAccess::read).Close(); }), 0);
}

TEST_F(FileTest, TryOpenLetsTheProgramGoOn) {
  dir.Write("SCORES.DAT", "scores", /*readOnly=*/true);
  EXPECT_EQ(Run([] {
              EXPECT_FALSE(pc::File::TryOpen("MISSING.DAT").has_value());
              // The file exists but is read-only, and the default access also asks for writing;
              // the next line succeeds by asking for reading alone.
              EXPECT_FALSE(pc::File::TryOpen("SCORES.DAT").has_value());
              EXPECT_TRUE(pc::File::TryOpen("SCORES.DAT", pc::FileAccess::read).has_value());
            }),
            0);
  EXPECT_EQ(console, "");
}

TEST_F(FileTest, ShortReadIsError100) {
  // One byte fewer than the read asks for, the smallest shortfall there is.
  dir.Write("MAP.DAT", std::string(48, 'm'));
  EXPECT_EQ(Run([] {
              pc::File file = pc::File::Open("MAP.DAT");
              std::vector<uint8_t> buffer(49);
              file.Read(buffer);
            }),
            100);
  EXPECT_EQ(ReportedError(), 100);
}

TEST_F(FileTest, ShortWriteIsError101) {
  // A disk with no room left: every write comes back with fewer bytes than asked.
  dir.Write("SCORES.DAT", "");
  // Set only after the empty file is made, and in force for the whole process until the test ends.
  // Of the 11 bytes written below, 4 fit, which leaves "high".
  const FileSizeLimit full(4);
  EXPECT_EQ(Run([] {
              // Opened, not created: the write goes straight into the existing file, so the part
              // that fitted can be seen there afterwards.
              pc::File file = pc::File::Open("SCORES.DAT", pc::FileAccess::write);
              file.Write(Bytes("high scores"));
            }),
            101);
  EXPECT_EQ(ReportedError(), 101);
  EXPECT_EQ(dir.Read("SCORES.DAT"), "high");
}

TEST_F(FileTest, WriteThroughAFileOpenedForReadingIsAccessDenied) {
  dir.Write("SCORES.DAT", "scores");
  // The open succeeds; error 5 comes from the write.
  EXPECT_EQ(Run([] { pc::File::Open("SCORES.DAT", pc::FileAccess::read).Write(Bytes("x")); }), 5);
  EXPECT_EQ(dir.Read("SCORES.DAT"), "scores");
}

TEST_F(FileTest, FilesThatGoOutOfScopeGiveTheirHandlesBack) {
  dir.Write("MAP.DAT", "maze");
  EXPECT_EQ(Run([] {
              // Fifteen handles would be gone in the fifth round if any of these kept its own.
              for (int i = 0; i < 40; ++i) {
                pc::File first = pc::File::Open("MAP.DAT", pc::FileAccess::read);
                pc::File second = std::move(first);
                // Assigning over an open file must close the one it held, here the file moved in
                // from first.
                second = pc::File::Open("MAP.DAT", pc::FileAccess::read);
                // A file that was moved from can be assigned again. Both are then closed by their
                // destructors at the end of the round.
                first = pc::File::Open("MAP.DAT", pc::FileAccess::read);
              }
            }),
            0);
}

TEST_F(FileTest, UsingAClosedFileIsError103) {
  dir.Write("MAP.DAT", "maze");
  EXPECT_EQ(Run([] {
              pc::File file = pc::File::Open("MAP.DAT");
              file.Close();
              file.Close();
            }),
            103);
}

// What the host is told of a run-time error that a file operation raised: the file as the program named it, and
// the operation; the file's name goes along with a file that is moved.
TEST_F(FileTest, ARunTimeErrorOfAFileNamesTheFileAndWhatWasDoneWithIt) {
  struct Case {
    const char* name;
    std::function<void()> program;
    uint16_t code;
    // Empty when the error did not come from a file operation.
    std::optional<pc::FileFault> file;
  };
  // MAP.DAT holds 4 bytes and 5 are asked for. The fault must carry "map.dat" as the program
  // spelled it, not the name on disk, and must do so although the file was moved.
  const auto readShort = [] {
    pc::File opened = pc::File::Open("map.dat");
    pc::File moved = std::move(opened);
    std::vector<uint8_t> buffer(5);
    moved.Read(buffer);
  };
  for (const Case& c : std::vector<Case>{
           {"missing", [] { pc::File::Open("FONTS.FNT"); }, 2, pc::FileFault{"FONTS.FNT", pc::FileOperation::open}},
           {"read-only", [] { pc::File::Create("SCORES.DAT"); }, 5,
            pc::FileFault{"SCORES.DAT", pc::FileOperation::create}},
           {"short", readShort, 100, pc::FileFault{"map.dat", pc::FileOperation::read}},
           {"what the program needs goes beyond the end", [] { pc::File::Open("MAP.DAT").ReadShort(); }, 100,
            pc::FileFault{"MAP.DAT", pc::FileOperation::read}},
           {"closed twice",
            [] {
              pc::File file = pc::File::Open("MAP.DAT");
              file.Close();
              file.Close();
            },
            103, pc::FileFault{"MAP.DAT", pc::FileOperation::close}},
           {"the console", [] { pc::Write("no room"); }, 101, pc::FileFault{"CON", pc::FileOperation::write}},
           {"no file's", [] { pc::RunError(204); }, 204, std::nullopt},
       }) {
    SCOPED_TRACE(c.name);
    dir.Write("MAP.DAT", "maze");
    dir.Write("SCORES.DAT", "scores", /*readOnly=*/true);
    // A full console: the report goes to standard error.
    if (c.file && c.file->name == "CON") consoleRoom = 0;
    // Keeps the report of the full-console case out of the test output; the captured text is
    // dropped unchecked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(c.program), c.code);
    testing::internal::GetCapturedStderr();
    // Lifts the limit, or the cases after the console one would have no room for their reports
    // either.
    consoleRoom.reset();
    const pc::ProgramEnd& end = pc::LastProgramEnd();
    EXPECT_EQ(end.code, c.code);
    EXPECT_TRUE(end.error.has_value());
    EXPECT_EQ(end.file, c.file);
    // Lets the next round make the read-only file anew instead of writing over it.
    std::filesystem::remove(dir.Path() / "SCORES.DAT");
  }
  // The last case above left an error on record, so this also shows that each run replaces the
  // record of the one before.
  EXPECT_EQ(Run([] { pc::Halt(7); }), 7);
  EXPECT_FALSE(pc::LastProgramEnd().error || pc::LastProgramEnd().file) << "a halt is no error";
}

// TEXT files.

struct TextCase {
  const char* name;
  std::string content;
  // The longest line that ReadLine may return; the rest of a longer line is dropped, not handed
  // out as the next line.
  size_t maxLength;
  std::vector<std::string> lines;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class TextFileTest : public FileTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextFileTest, ReadsTheLinesADosTextFileHolds) {
  const TextCase& c = GetParam();
  dir.Write("TEXTS.TDT", c.content);
  // The loop below stops at one line more than expected, so a reader that never reports the end
  // fails the comparison instead of running for ever.
  std::vector<std::string> lines;
  EXPECT_EQ(Run([&] {
              pc::TextFile text = pc::TextFile::Open("TEXTS.TDT");
              while (!text.Eof() && lines.size() <= c.lines.size()) lines.push_back(text.ReadLine(c.maxLength));
              text.Close();
            }),
            0);
  EXPECT_EQ(lines, c.lines);
}

// Longer than the 255 characters allowed, so the last 45 must vanish.
const std::string kLong(300, 'x');
// After 127 characters the CR is byte 128 and the LF byte 129, so a 128-byte buffer splits the
// pair. One more character puts the whole line end behind that boundary.
const std::string kBufferful(127, 'b');

// A CR ends a line and takes a directly following LF with it. In "a\r\r\nb" the first CR ends "a",
// the second and its LF end an empty line, and "b" is left. The literal in CtrlZInsideALine is in
// two pieces because the hex escape would otherwise swallow the "e" as another digit.
INSTANTIATE_TEST_SUITE_P(
    Lines, TextFileTest,
    ::testing::Values(TextCase{"CrLf", "one\r\ntwo\r\n", 255, {"one", "two"}},
                      TextCase{"CrAlone", "one\rtwo\r", 255, {"one", "two"}},
                      TextCase{"LastLineWithoutEnd", "one\r\ntwo", 255, {"one", "two"}},
                      TextCase{"LfAloneIsACharacter", "a\nb\r\n\nc", 255, {"a\nb", "\nc"}},
                      TextCase{"CrBeforeCrLf", "a\r\r\nb", 255, {"a", "", "b"}},
                      TextCase{"EmptyLines", "\r\n\r\n", 255, {"", ""}},
                      TextCase{"CtrlZEndsTheFile", "one\r\n\x1Atwo\r\n", 255, {"one"}},
                      TextCase{"CtrlZInsideALine", "on\x1A" "e\r\n", 255, {"on"}},
                      TextCase{"EmptyFile", "", 255, {}},
                      TextCase{"LongLineIsCut", kLong + "\r\nnext", 255, {kLong.substr(0, 255), "next"}},
                      TextCase{"ShortMaximum", "abcdef\r\ngh\r\n", 3, {"abc", "gh"}},
                      TextCase{"CrLfSplitAcrossTheBuffer", kBufferful + "\r\nz", 255, {kBufferful, "z"}},
                      TextCase{"LineEndInTheNextBuffer", kBufferful + "c\r\nz", 255, {kBufferful + "c", "z"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileTest, MissingTextFileIsError2) {
  EXPECT_EQ(Run([] { pc::TextFile::Open("TEXTS.TDT"); }), 2);
  EXPECT_EQ(ReportedError(), 2);
}

}  // namespace
}  // namespace test
