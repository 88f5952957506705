/*
 * Checks the way from a settings file to the options of a run. SettingsPath finds the file,
 * ReadSettings reads it, and ParseSettings turns its text into Options or into an error of one
 * line. ParseCommandLine then starts from those options and puts the arguments over them. Most
 * tests hand text straight to ParseSettings; the last three work on real files in a scratch
 * folder. An empty error string means success, and the tests check it before they trust the
 * options.
 */
#include "host/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace host {
namespace {

using namespace std::string_literals;

// Never opened: ParseSettings gets the text separately and needs the path for its messages.
const std::filesystem::path kFile = "/home/ann/.config/zuba/zuba.conf";

TEST(SettingsFile, LinesGiveTheHostOptionsAsTheCommandLineDoes) {
  struct Case {
    std::string text;
    // Each case looks at the options that its own text sets, since Options has too many fields to
    // spell out in the table.
    std::function<void(const Options&)> check;
  };
  for (const Case& c : std::vector<Case>{
           {"# my settings\nmachine=ega\ncards=cms:240\nvideo=terminal\nfullscreen\n",
            [](const Options& options) {
              EXPECT_EQ(options.machine, pc::Profile::ega);
              // The port is read as hexadecimal, so cms:240 means 0x240 and not 240.
              EXPECT_EQ(options.cards, (std::vector{pc::SoundCard{pc::SoundCard::Kind::cms, 0x240}}));
              EXPECT_EQ(options.video, Video::terminal);
              EXPECT_TRUE(options.fullscreen);
            }},
           // Blank lines, comments and the spaces and tabs around a line are nothing; the last line needs no end.
           {"\n \t \n  # machine=foo\n\t heap=9999 \t\n#", [](const Options& options) {
              EXPECT_EQ(options.heapSize, 9999u);
              EXPECT_FALSE(options.machine.has_value());
            }},
           // A byte order mark that an editor put in front is no part of the first line.
           {"\xEF\xBB\xBFmachine=cga", [](const Options& options) { EXPECT_EQ(options.machine, pc::Profile::cga); }},
           // A value given twice is the later one's; screenshots add up.
           {"clock=real\nclock=fast\nscreenshot=1:a.png\nscreenshot=2:b.png",
            [](const Options& options) {
              EXPECT_EQ(options.clock, pc::ClockMode::fast);
              EXPECT_EQ(options.screenshots, (std::vector<Screenshot>{{1, "a.png"}, {2, "b.png"}}));
            }},
           // A value may hold spaces and = signs.
           {"keys=@500 ENTER @900 JX=-1", [](const Options& options) {
              // The line is split at its first = sign, so the one in JX=-1 stays in the value. The
              // script's words are then sorted: ENTER goes to the keys and JX to the sticks.
              EXPECT_EQ(options.keys.size(), 1u);
              EXPECT_EQ(options.sticks.size(), 1u);
            }},
           {"", [](const Options& options) { EXPECT_EQ(options.video, Video::automatic); }},
           // As a player writes them: blanks around the = sign, names in any letter case, the line ends of another
           // system. Values keep their case, as a file's name needs.
           {"Machine = ega\r\n  FullScreen\t\r\nWAV\t=  Sound.WAV\r\nkeys = a\r\n", [](const Options& options) {
              EXPECT_EQ(options.machine, pc::Profile::ega);
              EXPECT_TRUE(options.fullscreen);
              EXPECT_EQ(options.wav, "Sound.WAV");
              // A key without a time before it is due at 0. The CR at the end of the line is not
              // typed.
              EXPECT_EQ(options.keys, (std::vector<ScriptedKey>{{0, 'a'}}));
            }},
       }) {
    SCOPED_TRACE(c.text);
    const ParseResult parsed = ParseSettings(c.text, kFile);
    ASSERT_EQ(parsed.error, "");
    c.check(parsed.options);
    // Host options must not leak into the list of words meant for the game.
    EXPECT_TRUE(parsed.options.switches.empty());
  }
}

// Lines add up in the order of the file, and one line may hold several switches. The empty line in
// the middle neither adds an empty switch nor clears those before it.
TEST(SettingsFile, HoldsTheGamesSwitchesLineByLine) {
  const ParseResult parsed = ParseSettings("switches = /cms:240 /JOY\nswitches=\nSwitches =\t/safe\r\n", kFile);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.switches, (std::vector<std::string>{"/cms:240", "/JOY", "/safe"}));
}

TEST(SettingsFile, ALineThatIsNotRightIsOneLineNamingTheFileTheLineNumberAndTheLine) {
  struct Case {
    // A std::string and not a C string, because two cases hold a NUL byte. Their literals carry
    // the s suffix, without which the text would end at that byte.
    std::string text;
    std::string message;  // what the error starts with, after the file's name
  };
  for (const Case& c : std::vector<Case>{
           {"machine=ega\n\nmachine=foo\nmachine=bar", ":3: 'machine=foo': the machine is one of vga, ega"},
           {"# comments count\n  colour=16", ":2: 'colour=16': unknown option"},
           {"=ega", ":1: '=ega': unknown option"},
           {"fullscreen=yes", ":1: 'fullscreen=yes': takes no value"},
           {"fullscreen=", ":1: 'fullscreen=': takes no value"},
           {"heap", ":1: 'heap': needs a value, as in heap=..."},
           {"\theap=lots  ", ":1: 'heap=lots': the heap is 0 to 655360 bytes"},
           {"--machine=ega", ":1: '--machine=ega': no dashes in the settings file, as in machine=ega"},
           {"help", ":1: 'help': --help is for the command line, not a setting"},
           {"video=none\nversion", ":2: 'version': --version is for the command line, not a setting"},
           {"dir=/no/such/folder", ":1: 'dir=/no/such/folder': not a directory"},
           {"keys=@1x ENTER", ":1: --keys: '@1x' is not a time"},
           // A CR inside a line is no line end.
           {"machine=ega\rvideo=none\n", ":1: 'machine=ega\\rvideo=none': the machine is one of"},
           {"MACHINE = EGA", ":1: 'MACHINE = EGA': the machine is one of"},
           {"Help", ":1: 'Help': --help is for the command line, not a setting"},
           {"VERSION = 1", ":1: 'VERSION = 1': --version is for the command line, not a setting"},
           {"heap = ", ":1: 'heap =': the heap is 0 to 655360 bytes"},
           {"machine ega", ":1: 'machine ega': unknown option"},
           {"switches = /joy joy", ":1: 'switches = /joy joy': 'joy' is no switch of the game, which start with /"},
           // What the file holds is quoted back so that it sets off nothing in a terminal.
           {"machine=\x1b[31m\xff", ":1: 'machine=\\e[31m\\xff': the machine is one of"},
           {"dir=/tmp\0/x"s, ":1: 'dir=/tmp\\x00/x': a NUL byte, which no setting holds"},
           {"\0"s, ":1: '\\x00': a NUL byte"},
       }) {
    SCOPED_TRACE(c.text);
    const ParseResult parsed = ParseSettings(c.text, kFile);
    // Compares the start alone, so a case need not repeat a long list of allowed values.
    EXPECT_TRUE(parsed.error.starts_with(kFile.string() + c.message)) << parsed.error;
    // Holds even where the text has a CR, an escape or a NUL in it, as the message is meant to be
    // a single line.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
}

// Shows the three ways in which the two sources meet. A single value is replaced, so cga wins over
// ega, and the key script is replaced whole, so the file's ENTER is gone. Screenshots add up, the
// file's first. What the arguments do not mention, such as the heap of 100, stays as the file has
// it.
TEST(SettingsFile, TheCommandLineGoesOverTheFile) {
  const ParseResult settings =
      ParseSettings("machine=ega\nheap=100\nkeys=@0 ENTER\nscreenshot=1:a.png\nfullscreen\n", kFile);
  ASSERT_EQ(settings.error, "");
  const std::vector<std::string_view> arguments{"--machine=cga", "/joy", "--keys=@5 ESC", "--screenshot=2:b.png"};
  const ParseResult parsed = ParseCommandLine(arguments, settings.options);
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.machine, pc::Profile::cga);
  // The script's times are written in milliseconds and kept in microseconds, so @5 becomes 5'000.
  EXPECT_EQ(parsed.options.keys, (std::vector<ScriptedKey>{{5'000, 0x011B}}));
  EXPECT_EQ(parsed.options.heapSize, 100u);
  EXPECT_TRUE(parsed.options.fullscreen);
  EXPECT_EQ(parsed.options.screenshots, (std::vector<Screenshot>{{1, "a.png"}, {2, "b.png"}}));
  EXPECT_EQ(parsed.options.switches, std::vector<std::string>{"/joy"});

  // What is refused together is refused whichever of the two gives which half.
  const std::vector<std::string_view> fast{"--clock=fast"};
  // The refusal has to look at the joined options, because the sound output comes from the file
  // and the clock from the command line.
  EXPECT_NE(ParseCommandLine(fast, ParseSettings("audio=sdl", kFile).options).error, "");
}

// The file's switches are moved to settingsSwitches, apart from those of the command line. The
// --switches option empties that list whatever its value, even with none, and adds its own words
// to switches. It does not drop what the command line gave before it: /joy followed by
// --switches=/debug leaves both.
TEST(SettingsFile, TheCommandLinesSwitchesAddToTheFilesAndItsSwitchesOptionReplacesThem) {
  const ParseResult settings = ParseSettings("switches = /cms:240 /safe\n", kFile);
  ASSERT_EQ(settings.error, "");
  struct Case {
    std::vector<std::string_view> arguments;
    std::vector<std::string> settingsSwitches;
    std::vector<std::string> switches;
  };
  for (const Case& c : std::vector<Case>{
           {{}, {"/cms:240", "/safe"}, {}},
           {{"/joy"}, {"/cms:240", "/safe"}, {"/joy"}},
           {{"/joy", "--switches=/debug"}, {}, {"/joy", "/debug"}},
           {{"--switches="}, {}, {}},
           {{"--switches=/joy", "--switches=/debug"}, {}, {"/joy", "/debug"}},
       }) {
    const ParseResult parsed = ParseCommandLine(c.arguments, settings.options);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.settingsSwitches, c.settingsSwitches) << c.arguments.size();
    EXPECT_EQ(parsed.options.switches, c.switches) << c.arguments.size();
  }
}

// The two folders are passed in as arguments, so the test need not touch the environment. A
// relative configuration folder is treated as if it were not set, and home is tried next. With no
// absolute folder in either, the path is empty, which ReadSettings takes as no settings.
TEST(SettingsFile, IsInAnAbsoluteXdgConfigHomeElseInHomesConfig) {
  struct Case {
    std::string_view configHome;
    std::string_view home;
    std::filesystem::path file;
  };
  for (const Case& c : std::vector<Case>{
           {"/cfg", "/home/ann", "/cfg/zuba/zuba.conf"},
           {"/cfg", "", "/cfg/zuba/zuba.conf"},
           {"cfg", "/home/ann", "/home/ann/.config/zuba/zuba.conf"},
           {"", "/home/ann", "/home/ann/.config/zuba/zuba.conf"},
           {"cfg", "", ""},
           {"", "", ""},
           // Not a folder of whatever the working directory is.
           {"", "home", ""},
       }) {
    EXPECT_EQ(SettingsPath(c.configHome, c.home), c.file) << c.configHome << " " << c.home;
  }
}

TEST(SettingsFile, AFileThatIsNotThereIsNoSettings) {
  const test::ScratchDir scratch;
  // An ordinary file used as if it were a folder: the last path below goes through it, and the
  // system reports that with another error than a missing file.
  scratch.Write("plain", "");
  for (const std::filesystem::path& file :
       {std::filesystem::path(), scratch.Path() / "zuba.conf", scratch.Path() / "none/zuba.conf",
        scratch.Path() / "plain/zuba.conf"}) {
    const ParseResult read = ReadSettings(file);
    EXPECT_EQ(read.error, "") << file;
    // No error alone would not be enough; the options must also be the defaults.
    EXPECT_EQ(read.options.video, Video::automatic) << file;
  }
}

TEST(SettingsFile, TheFileIsReadWholeAndItsLinesNamedInTheError) {
  const test::ScratchDir scratch;
  scratch.Write("zuba.conf", "video=none\nmachine=pcjr\n");
  const ParseResult read = ReadSettings(scratch.Path() / "zuba.conf");
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.options.video, Video::none);
  EXPECT_EQ(read.options.machine, pc::Profile::pcjr);

  // Written over the same file, so the second read must see the new text. It also shows that pc is
  // not accepted as a short form of pcjr.
  scratch.Write("zuba.conf", "video=none\nmachine=pc\n");
  const std::string error = ReadSettings(scratch.Path() / "zuba.conf").error;
  EXPECT_TRUE(error.starts_with(scratch.Path().string() + "/zuba.conf:2: 'machine=pc': ")) << error;
}

// Opening a FIFO for reading normally waits until somebody writes to it. Nobody does here, so a
// reader that simply opened the file would hang the test instead of failing it.
TEST(SettingsFile, WhatIsNoSettingsFileIsRefusedWithoutWaitingOnIt) {
  const test::ScratchDir scratch;
  const std::filesystem::path fifo = scratch.Path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(scratch.Path() / "folder");
  // A link to itself, which the system cannot resolve; unlike a missing file, this has to be an
  // error.
  std::filesystem::create_symlink("loop", scratch.Path() / "loop");
  // A file of comments as large as one can be is read; a byte more is some other file.
  constexpr size_t kLargest = size_t{1} << 20;
  // One '#', kLargest - 2 blanks and the line end make exactly kLargest = 1048576 bytes.
  scratch.Write("largest", "#" + std::string(kLargest - 2, ' ') + "\n");
  // One '#' and kLargest blanks make 1048577 bytes, the first size that is refused.
  scratch.Write("larger", "#" + std::string(kLargest, ' '));
  EXPECT_EQ(ReadSettings(scratch.Path() / "largest").error, "");
  struct Case {
    std::string_view name;
    std::string_view why;
  };
  for (const Case& c : std::vector<Case>{
           {"fifo", "not a regular file"},
           {"folder", "not a regular file"},
           {"larger", "larger than 1048576 bytes"},
           {"loop", "cannot read it: "},
       }) {
    const std::filesystem::path file = scratch.Path() / c.name;
    // For the loop the check stops before the system's own wording, which is not the same
    // everywhere.
    EXPECT_TRUE(ReadSettings(file).error.starts_with("the settings file " + file.string() + ": " + std::string(c.why)))
        << ReadSettings(file).error;
  }
}

}  // namespace
}  // namespace host
