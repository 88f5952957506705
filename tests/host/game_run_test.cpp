/*
 * Checks how a run of the game is put together, from its options to its exit code. The first tests
 * call single steps: making the machine's options, refusing an output file that is one of the
 * game's, and opening the capture files. The others go through RunGame with tiny programs and with
 * a host and a sound sink of their own, which write what they see into objects that outlive the
 * run. The programs are plain functions, so they mark that they ran in a global flag, which the
 * fixture clears before each test.
 */
#include "host/game_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "e2e/wav_reading.h"
#include "pc/file.h"
#include "pc/runtime.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

using std::chrono::microseconds;

TEST(GameRun, TheMachineIsTheEditionsOwnUnlessTheOptionsNameOne) {
  // The third field is the program's code. It can be null here, as only options are made and
  // nothing is run.
  const Program program{"zubatandy", pc::Profile::tandy1000, nullptr, nullptr};
  Options options;
  options.heapSize = 9999;
  options.settingsSwitches = {"/joy"};
  options.switches = {"/safe"};
  options.cards = std::vector<pc::SoundCard>{};
  const GameFolders folders{.user = "/home/ann/zuba", .data = "/usr/share/zuba"};
  // An empty console function has to arrive as no console. The second call below turns this and
  // the last argument round, so that neither result can be a fixed value.
  pc::MachineOptions made = MachineOptionsFor(program, options, folders, pc::ClockMode::real, {}, true);
  EXPECT_EQ(made.profile, pc::Profile::tandy1000);
  EXPECT_EQ(made.clock, pc::ClockMode::real);
  EXPECT_EQ(made.directory, folders.user);
  EXPECT_EQ(made.dataDirectory, folders.data);
  EXPECT_EQ(made.heapSize, 9999u);
  EXPECT_EQ(made.commandTail, "/joy /safe") << "the settings file's switches, then the command line's";
  EXPECT_EQ(made.cards, options.cards);
  EXPECT_FALSE(made.console);
  EXPECT_TRUE(made.consoleOnScreen);
  // A machine named in the options wins over the program's own: the Tandy of `program` gives way
  // to the PCjr, while the adapter is passed on beside it.
  options.machine = pc::Profile::pcjr;
  options.adapter = pc::Profile::cga;
  made = MachineOptionsFor(program, options, folders, pc::ClockMode::fast, [](std::string_view) { return 0; }, false);
  EXPECT_EQ(made.profile, pc::Profile::pcjr);
  EXPECT_EQ(made.adapter, pc::Profile::cga);
  EXPECT_TRUE(made.console);
  EXPECT_FALSE(made.consoleOnScreen);
}

// The game directory of an installed game: the player's folder over the data folder. A data file is the game's
// in either, and SCORES.DAT is where the game would make it.
TEST(GameRun, AFileForTheUserIsNoneOfTheGamesInEitherFolder) {
  const test::ScratchDir dir;
  const GameFolders folders{.user = dir.Path() / "mine", .data = dir.Path() / "data"};
  std::filesystem::create_directories(folders.user);
  std::filesystem::create_directories(folders.data);
  // The maze lies in the data folder only. Map.Dat in the player's folder is therefore a conflict
  // before any such file is there, as once written it would hide the game's own.
  dir.Write("data/MAP.DAT", "a maze");
  pc::MachineOptions machineOptions;
  machineOptions.directory = folders.user;
  machineOptions.dataDirectory = folders.data;
  machineOptions.console = [](std::string_view text) { return text.size(); };
  pc::Machine machine(std::move(machineOptions));
  struct Case {
    std::filesystem::path trace;
    std::string conflict;  // empty: none
  };
  // A path conflicts when its folder is one of the two and its name is the game's, whatever the
  // case. MAP.DAT.old is another name, and SCORES.DAT one folder up is outside both, so these two
  // are free.
  for (const Case& c : std::vector<Case>{
           {folders.data / "MAP.DAT", "MAP.DAT of the game directory, one of the game's data files"},
           {folders.user / "Map.Dat", "MAP.DAT of the game directory, one of the game's data files"},
           {folders.user / "SCORES.DAT", "SCORES.DAT of the game directory, where the game keeps its high scores"},
           {folders.user / "trace.jsonl", ""},
           {folders.user / "MAP.DAT.old", ""},
           {dir.Path() / "SCORES.DAT", ""},
       }) {
    Options options;
    options.trace = c.trace;
    const std::string conflict = FilesInConflict(options, machine.dos(), folders);
    // The table holds only what follows " is "; before it come the switch and the path just as it
    // was asked for, not in the DOS spelling.
    EXPECT_EQ(conflict, c.conflict.empty() ? "" : "--trace=" + c.trace.string() + " is " + c.conflict) << c.trace;
  }
}

// An empty path means that the capture was not asked for, and must give no file and no error. The
// last three rows let each of the captures fail in turn.
TEST(GameRun, CaptureFilesAreOpenedAsAskedAndOneThatCannotBeMadeIsNamed) {
  const test::ScratchDir dir;
  // This folder is never made, so a file in it is refused to any user, even one whose rights pass
  // over a read-only folder, and the system's reason is the one expected below.
  const std::filesystem::path missing = dir.Path() / "no folder" / "file";
  struct Case {
    std::filesystem::path record, trace, wav;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {{}, {}, {}, ""},
           {dir.Path() / "r", dir.Path() / "t", dir.Path() / "w", ""},
           {missing, dir.Path() / "t", dir.Path() / "w", "--record="},
           {dir.Path() / "r", missing, dir.Path() / "w", "--trace="},
           {dir.Path() / "r", dir.Path() / "t", missing, "--wav="},
       }) {
    Options options;
    options.record = c.record;
    options.trace = c.trace;
    options.wav = c.wav;
    const CaptureFiles files = OpenCaptureFiles("zuba", options, {{"program", "zuba"}});
    if (c.error.empty()) {
      EXPECT_EQ(files.error, "");
      EXPECT_EQ(files.recorder != nullptr, !c.record.empty());
      EXPECT_EQ(files.trace != nullptr, !c.trace.empty());
      EXPECT_EQ(files.wav != nullptr, !c.wav.empty());
    } else {
      EXPECT_EQ(files.error, "zuba: " + c.error + missing.string() + ": cannot write it: No such file or directory\n");
      // Holds for the captures that could be opened as well: when --wav fails, the recording and
      // the trace are not handed back either.
      EXPECT_FALSE(files.recorder || files.trace || files.wav) << "none of them, when one cannot be had";
    }
  }
}

// A host of the test's own, which keeps what it was given and told.
struct Seen {
  // Compared with null only. It came with the session, and must not be followed once the run is
  // over.
  pc::Machine* machine = nullptr;
  int polls = 0;
  // Empty until AtEnd is called, which tells a run that never got to its end from one that ended
  // with code 0.
  std::optional<int> endedWith;
};

// RunGame owns the host, so what it saw goes through a reference into the fixture's Seen, where
// the test can read it after the run.
class WatchingHost final : public Host {
 public:
  WatchingHost(Session& session, Seen& seen) : seen_(seen) { seen_.machine = &session.machine(); }
  void Poll() override { ++seen_.polls; }
  void Sleep(microseconds) override {}
  void AtEnd(int exitCode) override { seen_.endedWith = exitCode; }

 private:
  Seen& seen_;
};

// A sound device of the test's own that counts what it is given.
class CountingSink final : public SoundSink {
 public:
  // The count belongs to the test, because the sink itself is moved into the run.
  explicit CountingSink(size_t& frames) : frames_(frames) {}
  void Write(std::span<const pc::StereoFrame> frames) override { frames_ += frames.size(); }
  bool Playing() const override { return true; }

 private:
  size_t& frames_;
};

bool ran = false;

// A program that says hello, waits out a few ticks of the timer and ends with code 3.
void Hello() {
  ran = true;
  pc::WriteLn("hello");
  // The PC's timer ticks about 18.2 times a second, so four ticks are some 0.22 seconds, well over
  // the tenth of a second of sound that the first run below asks for.
  for (int tick = 0; tick < 4; ++tick) pc::Idle();
  pc::Halt(3);
}

class GameRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ran = false; }

  // Runs Hello with a report that has no box and takes standard error for a terminal, so what is
  // told goes there alone.
  int Run(const Options& options, std::vector<std::unique_ptr<SoundSink>> sinks = {}) {
    return Run(kProgram, options, report, std::move(sinks));
  }
  int Run(const Program& program, const Options& options, FailureReport& failures,
          std::vector<std::unique_ptr<SoundSink>> sinks = {}) {
    pc::MachineOptions machine;
    machine.directory = dir.Path();
    machine.dataDirectory = data;
    // Returning the whole length says that all the text was taken.
    machine.console = [this](std::string_view text) {
      console += text;
      return text.size();
    };
    // The empty `writePicture` makes this a host that cannot save pictures, on which the
    // screenshot case below rests. The host is made inside the run, once there is a session to
    // give it.
    return RunGame(program, options, std::move(machine),
                   {.sinks = std::move(sinks),
                    .writePicture = {},
                    .makeHost = [this](Session& session, SoundOutput&) {
                      return std::make_unique<WatchingHost>(session, seen);
                    }},
                   failures);
  }

  FailureReport report{"zuba", nullptr, true};
  std::filesystem::path data;  // the data folder under the user's; none when empty

  static constexpr Program kProgram{"zuba", pc::Profile::vga, Hello, nullptr};
  test::ScratchDir dir;
  std::string console;
  Seen seen;
};

TEST_F(GameRunTest, TheProgramRunsOnTheHostItMadeWhichHearsOfItsEnd) {
  size_t counted = 0;
  std::vector<std::unique_ptr<SoundSink>> sinks;
  sinks.push_back(std::make_unique<CountingSink>(counted));
  Options options;
  options.wav = dir.Path() / "sound.wav";
  options.trace = dir.Path() / "trace";
  EXPECT_EQ(Run(options, std::move(sinks)), 3);
  EXPECT_TRUE(ran);
  EXPECT_EQ(console, "hello\r\n");
  EXPECT_NE(seen.machine, nullptr);
  EXPECT_GT(seen.polls, 0);
  EXPECT_EQ(seen.endedWith, 3);
  const auto wav = test::ReadWav(dir.Path() / "sound.wav");
  ASSERT_TRUE(wav);
  EXPECT_GT(counted, pc::Mixer::kSampleRate / 10) << "four ticks of the timer, about a fifth of a second";
  // A stereo frame takes four bytes in the file, so 40,000 bytes of data would be 10,000 frames.
  EXPECT_EQ(wav->dataSize / 4, counted) << "the file and the host's sink take the same sound";
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "trace"));
}

// The exit code is 64 where an option cannot be carried out and 65 where a recording does not fit
// the program.
TEST_F(GameRunTest, WhatCannotBeDoneEndsTheRunBeforeTheProgramStarts) {
  struct Case {
    std::string name;
    std::function<void(Options&)> ask;
    int exitCode;
    // Only the start of the message, as the cases leave open the reason that follows.
    std::string told;
  };
  const std::string folder = dir.Path().string();
  for (const Case& c : std::vector<Case>{
           {"a screenshot without a picture writer",
            [&](Options& options) { options.screenshots = {{100, dir.Path() / "s.png"}}; }, 64,
            "zuba: --screenshot: this host cannot save pictures\n"},
           {"a recording of another program",
            [&](Options& options) {
              options.keysFile = dir.Path() / "rec";
              options.recordedWith = {{"program", "zubatandy"}};
            },
            65, "zuba: --keys=@" + folder + "/rec: "},
           {"a trace that cannot be made",
            [&](Options& options) { options.trace = dir.Path() / "none" / "t"; }, 64,
            "zuba: --trace=" + folder + "/none/t: cannot write it: "},
       }) {
    SCOPED_TRACE(c.name);
    Options options;
    c.ask(options);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(options), c.exitCode);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(told.starts_with(c.told)) << told;
    // An exit code alone would not show when the run ended: the flag shows that the program never
    // started, and the empty `endedWith` that no host was told of an end.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(seen.endedWith);
  }
}

// A message box of the test's own, which keeps what it is asked to show.
class KeptBox final : public MessageBox {
 public:
  void Show(std::string_view title, std::string_view text) override {
    shown.push_back(std::string(title) + "|" + std::string(text));
  }
  std::vector<std::string> shown;
};

// The fixture's folder holds no MAP.DAT, so opening it ends the program with run-time error 2,
// which is also the exit code.
void OpensAMissingFile() {
  ran = true;
  pc::File::Open("MAP.DAT");
}

// After the program's own report of a run-time error, on its console, the host tells what it was about on
// standard error; a box shows both.
TEST_F(GameRunTest, ARunTimeErrorIsToldWithWhatItWasAbout) {
  KeptBox box;
  testing::internal::CaptureStderr();
  {
    // The report asks the box only when it is destroyed, so it has to leave this scope before
    // `box.shown` is read. The `false` says that standard error is no terminal, without which the
    // box would stay empty.
    FailureReport failures("zuba", &box, false);
    EXPECT_EQ(Run({"zuba", pc::Profile::vga, OpensAMissingFile, nullptr}, {}, failures), 2);
  }
  const std::string explanation = "zuba: MAP.DAT is not in " + dir.Path().string() +
                                  ", and the game cannot start without it: copy the game's data files there, or "
                                  "start without --dir";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), explanation + "\n");
  ASSERT_TRUE(console.starts_with("Runtime error 2 at ")) << console;
  ASSERT_EQ(box.shown.size(), 1u);
  std::string shown = box.shown[0];
  // Where the box breaks its lines depends on the length of the scratch folder's name, so the
  // breaks are turned back into spaces, the one between the two messages included.
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  // The console's line ends in "\r\n", and the two characters are cut off before the comparison.
  EXPECT_EQ(shown, "zuba|" + console.substr(0, console.size() - 2) + " " + explanation) << "its lines broken for the box";
  EXPECT_EQ(seen.endedWith, 2);
}

// The player's own files that take the place of the data folder's are told at the start, but for those that belong
// in the player's folder.
TEST_F(GameRunTest, ThePlayersFilesInPlaceOfTheGamesOwnAreToldAtTheStart) {
  const test::ScratchDir installed;
  installed.Write("MAP.DAT", "the game's maze");
  installed.Write("SCORES.DAT", "the game's scores");
  installed.Write("ZUBA0001.PNG", "the game's picture");
  // Has to be set before the run, as Run copies it into the machine's options. The other tests
  // leave it empty.
  data = installed.Path();
  // Of the player's four files only this one is told. The scores and the picture also have a
  // namesake in the data folder but belong to the player, and FONTS.FNT has none there to replace.
  dir.Write("map.dat", "the player's maze");
  dir.Write("SCORES.DAT", "the player's scores");
  dir.Write("zuba0001.png", "the player's picture");
  dir.Write("FONTS.FNT", "the player's font, which is not the game's");
  testing::internal::CaptureStderr();
  // The notice does not stop the run: Hello still ends with its own code.
  EXPECT_EQ(Run(Options{}), 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zuba: map.dat in " + dir.Path().string() + " is used in place of the one that came with the game in " +
                installed.Path().string() + ": remove it to play with the game's own\n");
}

}  // namespace
}  // namespace host
