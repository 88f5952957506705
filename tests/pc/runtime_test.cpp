/*
 * Runs small programs on the emulated machine through the fixture's Run and checks what is left of
 * each: its exit code, the console text and the log its exit procedures wrote. The procedures and
 * program bodies are mostly plain function pointers that can't capture, so they share file-level
 * variables with the tests. A body installs its exit procedures first, then ends by returning,
 * halting or failing; the runtime walks the chain and only then prints a report. Later tests apply
 * the same pattern to console output, the heap and the command tail.
 */
#include "pc/runtime.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "pc/file.h"
#include "pc/program_load.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

// Two modules' exit procedures, written the way the program's modules write theirs: remember the procedure
// found, install the own one, and put the remembered one back when it runs.
std::vector<std::string> exits;
pc::ExitProcedure savedByFirst = nullptr;
// The link for SecondExit, ConsoleExit, HaltingExit and NoteExit alike. A run may install just one
// of these, since a second would overwrite the link of the first. It is not reset between tests,
// so each body stores the current procedure here before installing its own.
pc::ExitProcedure savedBySecond = nullptr;

void FirstExit() {
  exits.push_back("first " + std::to_string(pc::ExitCode()));
  pc::SetExitProc(savedByFirst);
}

void SecondExit() {
  exits.push_back("second " + std::to_string(pc::ExitCode()));
  pc::SetExitProc(savedBySecond);
}

// Forgets to pass on.
void SelfishExit() { exits.push_back("selfish"); }

// Writes its line on the console, which is how the report's place after the chain shows.
void ConsoleExit() {
  pc::WriteLn("console exit");
  pc::SetExitProc(savedBySecond);
}

// The link goes back before Halt because nothing after Halt runs; in the other order FirstExit
// would be cut off from the chain.
void HaltingExit() {
  pc::SetExitProc(savedBySecond);
  pc::Halt(9);
}

// Each link is read just before its procedure is installed, so savedByFirst gets the empty chain
// and savedBySecond gets FirstExit. At the end SecondExit runs, then FirstExit, then nothing.
void InstallFirstAndSecond() {
  savedByFirst = pc::ExitProc();
  pc::SetExitProc(FirstExit);
  savedBySecond = pc::ExitProc();
  pc::SetExitProc(SecondExit);
}

// A variable of the program's, named for the load as its modules name theirs, and a program that counts its
// runs in it.
uint16_t runs = 0;
// Listing runs here is what takes it back to 0 for a new load. As an ordinary global it would keep
// its count, and a second CountRun would end with 2 instead of 1.
const pc::ProgramVariables variables{runs};
void CountRun() { pc::Halt(++runs); }

// Each on a line of its own: two places in the program.
void FailHere() { pc::RunError(7); }
void FailThere() { pc::RunError(7); }

// Group 1 is the error number, group 2 the address as segment:offset in upper-case hex.
const std::regex kReport("Runtime error ([0-9]+) at ([0-9A-F]{4}:[0-9A-F]{4})\\.\r\n");

class RuntimeTest : public MachineTest {
 protected:
  void SetUp() override { exits.clear(); }
  // The address in the one report on the console.
  std::string ReportedAddress() {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(console, match, kReport)) << console;
    // A hit has three entries: the whole report and the two groups. A miss leaves none, so the
    // caller gets an empty string after the failed expectation. The text is copied, as match only
    // points into console, which callers clear.
    return match.size() > 2 ? match[2].str() : std::string();
  }
};

// The code is expected twice: as the result of Run and as the value both exit procedures see.
struct EndCase {
  const char* name;
  void (*body)();
  int code;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class ExitChainTest : public RuntimeTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ExitChainTest, RunsLastInstalledFirstOnEveryEnd) {
  const EndCase& c = GetParam();
  EXPECT_EQ(Run([&c] {
              InstallFirstAndSecond();
              c.body();
            }),
            c.code);
  const std::string code = std::to_string(c.code);
  EXPECT_EQ(exits, (std::vector<std::string>{"second " + code, "first " + code}));
  // FirstExit put back the null it had found, so a completed chain leaves nothing installed.
  EXPECT_EQ(pc::ExitProc(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ends, ExitChainTest,
                         ::testing::Values(EndCase{"NormalEnd", [] {}, 0}, EndCase{"Halt", [] { pc::Halt(3); }, 3},
                                           EndCase{"HaltZero", [] { pc::Halt(0); }, 0},
                                           EndCase{"RunError", [] { pc::RunError(204); }, 204},
                                           EndCase{"FailedFileOpen", [] { pc::File::Open("MISSING.DAT"); }, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeTest, ProcedureThatDoesNotPassOnEndsTheChain) {
  Run([] {
    InstallFirstAndSecond();
    // Installed on top without saving what it replaces, so SecondExit and FirstExit are never
    // reached.
    pc::SetExitProc(SelfishExit);
  });
  EXPECT_EQ(exits, std::vector<std::string>{"selfish"});
}

TEST_F(RuntimeTest, ChainStartsEmptyInEveryRun) {
  Run([] { InstallFirstAndSecond(); });
  // Drops the first run's entries; whatever appears now could only come from a chain that outlived
  // its run.
  exits.clear();
  Run([] {});
  EXPECT_TRUE(exits.empty());
}

TEST_F(RuntimeTest, EveryRunStartsFromTheProgramsStartValues) {
  EXPECT_EQ(Run(CountRun), 1);
  EXPECT_EQ(Run(CountRun), 1);
}

// Boot makes a load, and the first Run uses it with runs still at 41, giving 42. The second Run
// needs a new load, which starts from 0 and gives 1.
TEST_F(RuntimeTest, ALoadNotRunYetIsRunWithWhatWasSetUpAfterIt) {
  Boot();
  runs = 41;
  EXPECT_EQ(Run(CountRun), 42);
  EXPECT_EQ(Run(CountRun), 1);
}

TEST_F(RuntimeTest, ReportComesAfterTheChainAndTheCodeIsTheErrorNumber) {
  EXPECT_EQ(Run([] {
              savedBySecond = pc::ExitProc();
              pc::SetExitProc(ConsoleExit);
              pc::WriteLn("before");
              FailHere();
              pc::WriteLn("never");
            }),
            7);
  // Matched against the whole console, so a "never" or a second report would fail it too.
  const std::regex expected("before\r\nconsole exit\r\nRuntime error 7 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  EXPECT_TRUE(std::regex_match(console, expected)) << console;
  // The host is told of the same report.
  EXPECT_EQ(console, "before\r\nconsole exit\r\n" + pc::ErrorReport(pc::LastProgramEnd()) + "\r\n");
}

TEST_F(RuntimeTest, HaltAndNormalEndsReportNothing) {
  EXPECT_EQ(Run([] { pc::Halt(0); }), 0);
  EXPECT_EQ(Run([] { pc::Halt(255); }), 255);
  EXPECT_EQ(Run([] {}), 0);
  EXPECT_EQ(console, "");
}

TEST_F(RuntimeTest, HaltInAnExitProcedureSetsTheEndAnew) {
  EXPECT_EQ(Run([] {
              savedByFirst = pc::ExitProc();
              pc::SetExitProc(FirstExit);
              savedBySecond = pc::ExitProc();
              pc::SetExitProc(HaltingExit);
              // The chain starts with code 7, but HaltingExit replaces it with 9 before FirstExit
              // looks.
              FailHere();
            }),
            9);
  // The chain goes on after the halting procedure, with the new code, and no report is left to print.
  EXPECT_EQ(exits, std::vector<std::string>{"first 9"});
  EXPECT_EQ(console, "");
  EXPECT_EQ(pc::ErrorReport(pc::LastProgramEnd()), "") << "nor any for the host";
}

TEST_F(RuntimeTest, ReportNamesTheFailingPlaceTheSameWayInEveryRun) {
  Run(FailHere);
  const std::string here = ReportedAddress();
  // The search finds the first report on the console, so the old one must go or it would be
  // compared with itself.
  console.clear();
  Boot();
  Run(FailHere);
  EXPECT_EQ(ReportedAddress(), here);
  console.clear();
  Run(FailThere);
  EXPECT_NE(ReportedAddress(), here);
}

TEST_F(RuntimeTest, ReportNamesTheCallerOfTheRunTimeNotTheRunTime) {
  // The two identical calls must stay on separate lines in separate branches: they are the two
  // places. An address taken inside Open would be the same for both.
  const auto openAt = [this](int site) {
    console.clear();
    Run([site] {
      if (site == 0) {
        pc::File::Open("MISSING.DAT");
      } else {
        pc::File::Open("MISSING.DAT");
      }
    });
    return ReportedAddress();
  };
  EXPECT_NE(openAt(0), openAt(1));
  EXPECT_EQ(openAt(0), openAt(0));
}

bool exitRan = false;
void NoteExit() {
  exitRan = true;
  pc::SetExitProc(savedBySecond);
}

TEST_F(RuntimeTest, ShortConsoleWriteEndsWithError101) {
  // Room for 5 of the 12 characters of "Loading Data", so the write stops after "Loadi".
  consoleRoom = 5;
  exitRan = false;
  testing::internal::CaptureStderr();
  const int code = Run([] {
    savedBySecond = pc::ExitProc();
    pc::SetExitProc(NoteExit);
    pc::WriteLn("Loading Data");
    pc::WriteLn("never");
  });
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 101);
  EXPECT_TRUE(exitRan);
  EXPECT_EQ(console, "Loadi");
  // The full console cannot take the report; it is not lost.
  EXPECT_TRUE(std::regex_search(err, std::regex("^Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"))) << err;
}

TEST_F(RuntimeTest, WriteLnEndsTheLineWithCrLf) {
  Run([] {
    pc::Write("Starting Timer");
    pc::Write(" - Complete");
    pc::WriteLn();
    pc::WriteLn("26624");
  });
  EXPECT_EQ(console, "Starting Timer - Complete\r\n26624\r\n");
}

TEST_F(RuntimeTest, GetMemBeyondTheFreeHeapIsError203) {
  pc::MachineOptions options;
  options.heapSize = 1000;
  Boot(options);
  std::span<uint8_t> block;
  EXPECT_EQ(Run([&block] {
              block = pc::GetMem(1000);
              EXPECT_EQ(pc::MemAvail(), 0u);
              pc::FreeMem(block);
              EXPECT_EQ(pc::MemAvail(), 1000u);
              pc::GetMem(1001);
            }),
            203);
  // Only the size of the span is read here; its memory was given back during the run.
  EXPECT_EQ(block.size(), 1000u);
  EXPECT_TRUE(std::regex_search(console, kReport));
}

TEST_F(RuntimeTest, GetMemNeedsOneBlockLargeEnough) {
  pc::MachineOptions options;
  options.heapSize = 1000;
  Boot(options);
  EXPECT_EQ(Run([] {
              const std::span<uint8_t> first = pc::GetMem(400);
              // Never freed, so it keeps the freed 400 below it from merging with the 400 above.
              pc::GetMem(200);
              pc::FreeMem(first);
              EXPECT_EQ(pc::MemAvail(), 800u);
              pc::GetMem(401);  // 800 bytes are free, but in two pieces of 400
            }),
            203);
}

TEST_F(RuntimeTest, FreeMemOfABadBlockIsError204) {
  EXPECT_EQ(Run([] {
              const std::span<uint8_t> block = pc::GetMem(100);
              pc::FreeMem(block);
              pc::FreeMem(block);
            }),
            204);
  std::vector<uint8_t> foreign(16);
  EXPECT_EQ(Run([&foreign] { pc::FreeMem(foreign); }), 204);
  // One byte short of the block: the size must match exactly, not just the start.
  EXPECT_EQ(Run([] { pc::FreeMem(pc::GetMem(100).first(99)); }), 204);
  // Nothing asked, nothing given, nothing to give back.
  EXPECT_EQ(Run([] { pc::FreeMem(pc::GetMem(0)); }), 0);
}

struct TailCase {
  const char* name;
  std::string tail;
  std::vector<std::string> parameters;
};

void PrintTo(const TailCase& c, std::ostream* out) { *out << c.name; }

class ParameterTest : public MachineTest, public ::testing::WithParamInterface<TailCase> {};

TEST_P(ParameterTest, TailSplitsAtBlanks) {
  const TailCase& c = GetParam();
  pc::MachineOptions options;
  options.commandTail = c.tail;
  Boot(options);
  ASSERT_EQ(pc::ParamCount(), c.parameters.size());
  for (size_t i = 0; i < c.parameters.size(); ++i) EXPECT_EQ(pc::ParamStr(uint16_t(i + 1)), c.parameters[i]);
  // One past the last parameter gives an empty string, not an error.
  EXPECT_EQ(pc::ParamStr(uint16_t(c.parameters.size() + 1)), "");
}

// The tail is cut at 126 characters. 121 and the 5 of " /joy" just fit, 122 and 5 make 127 and
// lose the "y", and 126 leave no room for a second parameter.
INSTANTIATE_TEST_SUITE_P(
    Tails, ParameterTest,
    ::testing::Values(TailCase{"Empty", "", {}}, TailCase{"OnlyBlanks", "   \t ", {}},
                      TailCase{"One", "/joy", {"/joy"}},
                      TailCase{"BlanksAroundAndBetween", "  /JOY   /debug\t/Safe ", {"/JOY", "/debug", "/Safe"}},
                      TailCase{"LongestTail", std::string(121, 'x') + " /joy", {std::string(121, 'x'), "/joy"}},
                      TailCase{"CutAt126", std::string(122, 'x') + " /joy", {std::string(122, 'x'), "/jo"}},
                      TailCase{"NothingAfterTheCut", std::string(126, 'x') + " /joy", {std::string(126, 'x')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeTest, ParamStrZeroIsEmpty) {
  pc::MachineOptions options;
  options.commandTail = "/joy";
  Boot(options);
  EXPECT_EQ(pc::ParamStr(0), "");
  EXPECT_EQ(machine().dos().CommandTail(), "/joy");
}

}  // namespace
}  // namespace test
