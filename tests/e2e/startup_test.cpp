/*
 * Runs the whole program as a child process with chosen switches, mostly on a game directory made
 * anew for the case, and checks its exit code, console text, standard error and the files it
 * leaves. The cases follow a start in its different endings: a full run to the disclaimer, a
 * polite refusal with exit code 0, and a run-time error whose number is also the exit code.
 * Console lines end in \r\n, while the host's own lines on standard error end in a bare \n. The
 * long constants joined into the expected texts are shared with the other end-to-end tests, so a
 * change to one shows in several places.
 */
#include <gtest/gtest.h>

#include <regex>
#include <utility>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

// Only the opening words, enough to find where the disclaimer begins and to count it. The leading
// \r\n is part of the match, so the text has to start on a new line.
const std::string kDisclaimerStart = "\r\nThank you for playing zuba.";

// The number 10616 before the start-up lines is the free heap of a default run, the same in both
// editions. The heap tests below find their own figure in that place.
TEST(StartUp, PlainStartRunsStartUpAndShutDownAndEndsWithTheDisclaimer) {
  struct Case {
    std::string program;
    std::string expected;
  };
  for (const Case& c : {Case{kZuba, kZubaStart + "10616\r\n" + kStartUpLines + kZubaBanner + kShutDownLine},
                        Case{kZubaTandy, kZubaTandyStart + "10616\r\n" + kTandyStartUpLines + kZubaTandyBanner +
                                             kShutDownLine}}) {
    const GameDir game;
    const ProgramResult run = RunProgram(c.program, {game.DirOption()});
    SCOPED_TRACE(c.program);
    EXPECT_EQ(run.exitCode, 0);
    const std::string& expected = c.expected;
    // Has to be an ASSERT: with output shorter than the expected text, the substr that starts at
    // expected.size() on the next line would throw std::out_of_range instead of failing the check.
    ASSERT_EQ(run.out.substr(0, expected.size()), expected);
    EXPECT_EQ(run.out.substr(expected.size(), kDisclaimerStart.size()), kDisclaimerStart);
    EXPECT_EQ(Count(run.out, kDisclaimerStart), 1u);
    EXPECT_TRUE(run.out.ends_with("\r\n"));
    EXPECT_EQ(run.err, "");
  }
}

std::string Heap(int bytes) { return "--heap=" + std::to_string(bytes); }

// The heap given is one byte short of the limit once kZubaVideoHeap is taken off, so the program
// prints 9999 and stops. The line breaks around the number in the search make it match as a whole:
// 19999 would not pass. Exit code 0 with no "Halted" shows a refusal and not a run-time error, and
// the absent SCORES.DAT shows that nothing was saved on the way out.
TEST(StartUp, TooLittleHeapShowsTheMemoryTextAndEnds) {
  for (const std::string& program : {kZuba, kZubaTandy}) {
    const GameDir game;
    const ProgramResult run = RunProgram(program, {game.DirOption(), Heap(kZubaVideoHeap + 9999)});
    SCOPED_TRACE(program);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("\r\n\r\n9999\r\nzuba needs at least 10000 bytes of free heap"), std::string::npos);
    EXPECT_EQ(run.out.find("Loading Data"), std::string::npos);
    EXPECT_EQ(run.out.find("Halted"), std::string::npos);
    EXPECT_EQ(run.out.find("Thank you"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(game.Path() / "SCORES.DAT"));
  }
}

// The other side of the same limit: one byte more leaves 10000, and the start-up lines follow the
// number directly, with no memory text between them.
TEST(StartUp, ExactlyTheSmallestHeapIsEnough) {
  for (const auto& [program, lines] : {std::pair{kZuba, kStartUpLines}, std::pair{kZubaTandy, kTandyStartUpLines}}) {
    const GameDir game;
    const ProgramResult run = RunProgram(program, {game.DirOption(), Heap(kZubaVideoHeap + 10000)});
    SCOPED_TRACE(program);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("\r\n\r\n10000\r\n" + lines), std::string::npos);
    EXPECT_NE(run.out.find(kShutDownLine), std::string::npos);
  }
}

// 12000 bytes would satisfy the 10000-byte check, but the buffers are allocated before that check
// and do not fit. The error therefore comes right after the video card line, with no banner.
// regex_match covers the whole output, so neither a memory text nor a disclaimer may follow. The
// {9} is the length of an address such as 0000:0000.
TEST(StartUp, AHeapTooSmallForThePixelBuffersIsAHeapOverflow) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), Heap(12000)});
  EXPECT_EQ(run.exitCode, 203);
  EXPECT_TRUE(std::regex_match(
      run.out, std::regex(kAdlibFound + "Video card detected: VGA\r\nRuntime error 203 at [0-9A-F:]{9}\\.\r\n")))
      << run.out;
}

// The whole output is compared, which also fixes the order: the sound card is found first, then
// the adapter is named, then refused.
TEST(StartUp, AMonochromeAdapterIsRefusedBeforeTheBanner) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "--machine=mda"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kAdlibFound +
                         "Video card detected: MDA\r\nThis program does not work on a monochrome display adapter!\r\n");
}

// Each machine fixes both lines checked at the start of the output: the PCjr and the two Tandys
// report their own sound chip, the others an AdLib. The banner must follow the card's name at
// once, so no refusal can slip in between.
TEST(StartUp, EachAcceptedAdapterIsReportedAndTheGameRuns) {
  struct Case {
    const char* machine;
    const char* name;
    const std::string& sound;
  };
  for (const Case& c :
       {Case{"cga", "CGA", kAdlibFound}, Case{"pcjr", "PCJr", kTandyChipFound},
        Case{"tandy1000", "Tandy 1000", kTandyChipFound}, Case{"tandy-sl", "Tandy TL/SL", kTandyChipFound},
        Case{"ega", "EGA", kAdlibFound}, Case{"vga", "VGA", kAdlibFound}, Case{"mcga", "MCGA", kAdlibFound}}) {
    const GameDir game;
    const ProgramResult run = RunProgram(kZuba, {game.DirOption(), std::string("--machine=") + c.machine});
    SCOPED_TRACE(c.machine);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with(c.sound + "Video card detected: " + c.name + "\r\n" + kZubaBanner)) << run.out;
    EXPECT_NE(run.out.find(kShutDownLine), std::string::npos);
  }
}

// A data file that is missing, read-only or shorter than what the title and the game read of it (a maze that ends
// early, too few tiles or sprite frames, a short font) ends the start with the run-time error; the host's line
// after it names the file and its folder.
TEST(StartUp, ABadDataFileStopsTheProgramAfterLoadingDataWithTheDisplayUntouched) {
  struct Case {
    const char* program;
    const char* file;
    const char* what;  // "missing", "read-only" or "short"
    int error;
    // Size in bytes to cut the file to; read only for "short".
    uintmax_t shortSize = 0;
  };
  // The kind of damage decides the error: 2 for a file not found, 5 for access denied, 100 for a
  // read past the end. A file that may be read but not written still gives 5, so read permission
  // alone is not enough for the game.
  for (const Case& c :
       {Case{"zuba", "MAP.DAT", "missing", 2}, Case{"zuba", "MAPTILES.DAT", "read-only", 5},
        Case{"zuba", "SPRITES.DAT", "missing", 2}, Case{"zuba", "FONTS.FNT", "missing", 2},
        Case{"zuba", "FONTS.FNT", "short", 100, 1151}, Case{"zuba", "FONTS.FNT", "read-only", 5},
        Case{"zuba", "MAP.DAT", "short", 100, 100}, Case{"zuba", "MAPTILES.DAT", "short", 100, 983},
        Case{"zuba", "SPRITES.DAT", "short", 100, 100}, Case{"zubatandy", "MAP.DAT", "short", 100, 559}}) {
    const GameDir game;
    const std::filesystem::path file = game.Path() / c.file;
    if (std::string_view(c.what) == "missing") std::filesystem::remove(file);
    if (std::string_view(c.what) == "short") std::filesystem::resize_file(file, c.shortSize);
    if (std::string_view(c.what) == "read-only") {
      // Clearing every bit and then giving back the owner's read bit leaves the same mode whatever
      // the file had before: 0644 becomes 0400.
      std::filesystem::permissions(file, std::filesystem::perms::all, std::filesystem::perm_options::remove);
      std::filesystem::permissions(file, std::filesystem::perms::owner_read, std::filesystem::perm_options::add);
    }
    const std::string program = c.program;
    const ProgramResult run = RunProgram(program == "zuba" ? kZuba : kZubaTandy, {game.DirOption()});
    SCOPED_TRACE(program + " " + c.file + " " + c.what);
    EXPECT_EQ(run.exitCode, c.error);
    // The number of "attempting" lines depends on how many files load before the bad one, so the
    // pattern takes none or more. The $ lets nothing follow the error, not even the disclaimer.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\r\nLoading Data\r\n(attempting [A-Z]+ - done\r\n)*"
                                                      "Runtime error " + std::to_string(c.error) +
                                                      " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$")))
        << run.out;
    // The host words a missing file differently: "MAP.DAT is not in" the folder, against "MAP.DAT
    // in" it for a file that is there but unusable.
    const std::string named = std::string(c.file) + (std::string_view(c.what) == "missing" ? " is not in " : " in ");
    EXPECT_TRUE(run.err.starts_with(program + ": " + named + game.Path().string())) << run.err;
    EXPECT_EQ(Count(run.err, "\n"), 1u) << run.err;
    EXPECT_FALSE(std::filesystem::exists(game.Path() / "SCORES.DAT"));
  }
}

// A table of high scores too short to read ends every start with the run-time error, and the host's line says
// which file to delete or rename; the file is left as it was, and without it the game starts afresh.
TEST(StartUp, ASCORESDATTooShortToReadIsToldWithHowToStartAfresh) {
  const GameDir game;
  game.Write("SCORES.DAT", "0123456789");
  // The second start shows that the first neither repaired nor replaced the file: error, message
  // and the ten bytes are the same again.
  for (int start = 0; start < 2; ++start) {
    const ProgramResult run = RunProgram(kZuba, {game.DirOption()});
    EXPECT_EQ(run.exitCode, 100);
    // No "attempting" line may stand before the error, so the table is read ahead of the files
    // that are announced that way.
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\r\nLoading Data\r\nRuntime error 100 at [0-9A-F:]{9}\\.\r\n$")))
        << run.out;
    EXPECT_EQ(run.err, "zuba: SCORES.DAT in " + game.Path().string() +
                           " is damaged: it holds 10 bytes, too few for a table of high scores; delete or rename it (" +
                           (game.Path() / "SCORES.DAT").string() + "), and the game starts afresh with a table of its "
                           "own\n");
    EXPECT_EQ(game.Read("SCORES.DAT"), "0123456789");
  }
  std::filesystem::rename(game.Path() / "SCORES.DAT", game.Path() / "SCORES.OLD");
  const ProgramResult afresh = RunProgram(kZuba, {game.DirOption()});
  EXPECT_EQ(afresh.exitCode, 0);
  EXPECT_EQ(afresh.err, "");
  EXPECT_EQ(game.Read("SCORES.DAT").size(), 49u);
}

// The player's folder over the data files that came with the program (the build's, beside it): a file of the
// player's in place of one of the game's is told once at the start, SCORES.DAT never.
TEST(StartUp, ThePlayersFilesInPlaceOfTheGamesOwnAreToldAtTheStart) {
  const ScratchDir dataHome;
  const EnvironmentVariable home("XDG_DATA_HOME", dataHome.Path().c_str());
  std::filesystem::create_directory(dataHome.Path() / "zuba");
  // Copied under a lower-case name, which the message must repeat as it stands in the folder,
  // though the game's own file is FONTS.FNT.
  std::filesystem::copy_file(std::filesystem::path(ZUBA_DATA) / "FONTS.FNT", dataHome.Path() / "zuba" / "fonts.fnt");
  const ProgramResult first = RunProgram(kZuba, {});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_NE(first.out.find(kShutDownLine), std::string::npos) << first.out;
  const std::string told = "zuba: fonts.fnt in " + (dataHome.Path() / "zuba").string() +
                           " is used in place of the one that came with the game in ";
  EXPECT_TRUE(first.err.starts_with(told)) << first.err;
  EXPECT_EQ(Count(first.err, "\n"), 1u) << first.err;
  EXPECT_TRUE(std::filesystem::exists(dataHome.Path() / "zuba" / "SCORES.DAT"));
  // By now SCORES.DAT lies in the player's folder too, and the output still holds the one line
  // about the font.
  EXPECT_EQ(RunProgram(kZuba, {}).err, first.err) << "the table the first run saved is the player's own";
}

TEST(StartUp, SCORESDATIsWrittenAtTheEndEvenWithoutAGame) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption()});
  EXPECT_EQ(run.exitCode, 0);
  const std::string scores = game.Read("SCORES.DAT");
  // Guards the substr(45) below, which would throw on a shorter table. The last four bytes start
  // there, as 45 + 4 = 49.
  ASSERT_EQ(scores.size(), 49u);
  // The length 9 is given because the fourth byte is zero, and a string built from the pointer
  // alone would end after three. The literal is split before COR because C is a hex digit and
  // would otherwise be taken into the \x03 escape.
  EXPECT_EQ(scores.substr(0, 9), std::string("\x80\x38\x01\x00\x03" "COR" "\x01", 9));
  EXPECT_EQ(scores.substr(45), std::string(4, '\0'));
}

// The banner directly after the prompt shows that the key pressed at 3000 ms let the start go on.
// The three sizes vary with the host, so they only have to be positive numbers. The constants
// joined to the pattern are read as regex too, which matters if their text changes.
TEST(StartUp, DebugReportWaitsForAKeyBeforeTheGameGoesOn) {
  const GameDir game;
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "/debug", "--keys=@3000 x", "--quit-after=60000"});
  EXPECT_EQ(run.exitCode, 0);
  const std::regex report(
      "Starting Sound - Complete\r\n\r\nDos Free:[1-9][0-9]*\r\nHeap Free:[1-9][0-9]*\r\nStack Free:[1-9][0-9]*\r\n\r\n"
      "Press any key to continue\r\n" +
      kZubaBanner + kShutDownLine);
  EXPECT_TRUE(std::regex_search(run.out, report)) << run.out;
}

// TEXTS.TDT is absent as well, but MAP.DAT is asked for first and so is the one named. The message
// is compared in full here; the bad-file test above checks only its beginning.
TEST(StartUp, AnEmptyGameDirectoryIsRunTimeError2ForTheFirstDataFile) {
  const ScratchDir empty;
  const ProgramResult run = RunProgram(kZuba, {"--dir=" + empty.Path().string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\r\nLoading Data\r\nRuntime error 2 at [0-9A-F:]{9}\\.\r\n$")))
      << run.out;
  EXPECT_EQ(run.err, "zuba: MAP.DAT is not in " + empty.Path().string() +
                         ", and the game cannot start without it: copy the game's data files there, or start without "
                         "--dir\n");
}

// A plain start and /? both come to need TEXTS.TDT. What they print before that differs, so only
// the end of the output is matched.
TEST(StartUp, MissingTextsFileIsRunTimeError2AfterTheExitChain) {
  for (const std::vector<std::string>& switches : {std::vector<std::string>{}, {"/?"}}) {
    GameDir game;
    std::filesystem::remove(game.Path() / "TEXTS.TDT");
    std::vector<std::string> arguments{game.DirOption()};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    const ProgramResult run = RunProgram(kZuba, arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(std::regex_search(run.out, std::regex("\r\nRuntime error 2 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n$")))
        << run.out;
    // The same failing place is named the same way every time.
    EXPECT_EQ(RunProgram(kZuba, arguments).out, run.out);
  }
}

// Every write to /dev/full fails for lack of space, so the error can only be told on standard
// error. The program's own line comes first, then the host's. The .* leaves the system's reason
// open but cannot cross a line break, so exactly these two lines are accepted.
TEST(StartUp, ALostConsoleIsRunTimeError101ReportedOnStandardError) {
  const GameDir game;
  StartedProgram program(kZuba, {game.DirOption()}, "/dev/full");
  const ProgramResult run = program.Wait();
  EXPECT_EQ(run.exitCode, 101);
  EXPECT_TRUE(std::regex_match(run.err, std::regex("Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"
                                                   "zuba: the console lines could not all be written, as standard "
                                                   "output took no more: .*\n")))
      << run.err;
}

// The /? switch prints its usage from the renamed file; were the file not found, the run would end
// with error 2, as in the test of the missing texts.
TEST(StartUp, DataFilesAreFoundWhateverTheirLetterCase) {
  const GameDir game;
  std::filesystem::rename(game.Path() / "TEXTS.TDT", game.Path() / "texts.tdt");
  const ProgramResult run = RunProgram(kZuba, {game.DirOption(), "/?"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("Usage: ZUBA"), std::string::npos);
}

}  // namespace
}  // namespace test
