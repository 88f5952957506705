/*
 * Runs the game programs as separate processes and compares exit code, output and error text when
 * options come from a settings file, from the command line or from both. SettingsFile writes the
 * file into a scratch folder and points XDG_CONFIG_HOME at it, so a run started while that object
 * lives finds the file, and the order of declarations and runs inside a test matters. The last two
 * tests do without that class: one gives its options on the command line, the other puts the file
 * under HOME.
 */
#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

// Printed when the machine is mda, so finding it in the output shows that the setting reached the
// program.
const std::string kNoMonochrome = "This program does not work on a monochrome display adapter!";

// A settings file of the user's, in an XDG_CONFIG_HOME of the test's own.
class SettingsFile {
 public:
  explicit SettingsFile(std::string_view text) : configHome_("XDG_CONFIG_HOME", folder_.Path().c_str()) {
    std::filesystem::create_directory(folder_.Path() / "zuba");
    folder_.Write("zuba/zuba.conf", text);
  }
  std::string Path() const { return (folder_.Path() / "zuba/zuba.conf").string(); }

 private:
  // Must stay declared before configHome_: members are initialised in this order, and configHome_
  // takes its value from this folder's path.
  ScratchDir folder_;
  EnvironmentVariable configHome_;
};

TEST(HostSettings, TheSettingsFileChangesTheRunAsTheCommandLineWould) {
  const GameDir game;
  // Runs before the settings file is written, so this result comes from the option alone.
  const ProgramResult asked = RunProgram(kZuba, {game.DirOption(), "--machine=mda"});
  // Without this check, two runs that both ignored the machine would still compare equal below.
  ASSERT_NE(asked.out.find(kNoMonochrome), std::string::npos) << asked.out;

  const SettingsFile settings("# the old PC\nmachine=mda\n");
  const ProgramResult kept = RunProgram(kZuba, {game.DirOption()});
  EXPECT_EQ(kept.exitCode, asked.exitCode);
  EXPECT_EQ(kept.out, asked.out);
  EXPECT_EQ(kept.err, "");

  // The command line goes over it.
  const ProgramResult over = RunProgram(kZuba, {game.DirOption(), "--machine=vga", "--quit-after=100"});
  EXPECT_EQ(over.exitCode, 0);
  // The file still says mda, so the normal start shows that vga won.
  EXPECT_TRUE(over.out.starts_with(kZubaStart)) << over.out;

  const ProgramResult help = RunProgram(kZuba, {"--help"});
  // The path in the help follows the environment, so settings must still be alive here.
  EXPECT_NE(help.out.find("The settings file is\n  '" + settings.Path() + "'\n"), std::string::npos) << help.out;
}

TEST(HostSettings, ABadLineEndsWithCode64NamingTheFileAndTheLine) {
  const GameDir game;
  // Comments and blank lines count: 1 is the comment, 2 video, 3 blank, 4 machine, hence the :4:
  // below. The message quotes the line without its two leading spaces.
  const SettingsFile settings("# mine\nvideo=none\n\n  machine=amiga\n");
  const ProgramResult run = RunProgram(kZubaTandy, {game.DirOption()});
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zubatandy: " + settings.Path() +
                         ":4: 'machine=amiga': the machine is one of vga, ega, cga, mcga, pcjr, tandy1000, tandy-sl, "
                         "mda\nzubatandy: the settings file " + settings.Path() +
                         " is read at every start: mend it or remove it; 'zubatandy --help' lists the options it "
                         "takes, without their --\n");
}

TEST(HostSettings, TheSettingsFileHoldsTheCardAndTheSwitchThatPlaysOnIt) {
  const GameDir game;
  const std::string kCms240 = "Sound Card: CMS/Creative Game Blaster\r\nBase Port: 0x240\r\n";
  // Covers looser spellings too: CR LF line ends, a capital in a key and blanks around the equals
  // sign.
  const SettingsFile settings("# a Game Blaster at 240h\r\nCards = cms:240\r\nswitches = /cms:240 /debug\r\n");
  const ProgramResult kept = RunProgram(kZuba, {game.DirOption(), "--quit-after=3000"});
  EXPECT_EQ(kept.exitCode, 0);
  EXPECT_TRUE(kept.out.starts_with(kCms240)) << kept.out;
  EXPECT_NE(kept.out.find("Press any key to continue"), std::string::npos) << "the file's /debug";
  EXPECT_EQ(kept.err, "");

  // The command line's sound switch goes over the file's, and its others add to the file's.
  const ProgramResult speaker = RunProgram(kZuba, {game.DirOption(), "--quit-after=3000", "/speaker", "/joy"});
  EXPECT_TRUE(speaker.out.starts_with("Sound Card: PC Speaker\r\n")) << speaker.out;
  // /speaker displaced /cms:240 alone; this prompt comes from the file's /debug, which still
  // holds.
  EXPECT_NE(speaker.out.find("Press any key to continue"), std::string::npos);
  EXPECT_EQ(speaker.err, "");

  // Without the file's switches the CMS is there but unheard, which the host tells in a line; the game plays.
  const ProgramResult unheard = RunProgram(kZuba, {game.DirOption(), "--quit-after=3000", "--switches="});
  EXPECT_EQ(unheard.exitCode, 0);
  EXPECT_TRUE(unheard.out.starts_with("Autodetecting Sound\r\nSound Card: PC Speaker\r\n")) << unheard.out;
  // An empty --switches= replaces the file's whole list, so /debug is gone as well, while its
  // Cards line still fits the CMS.
  EXPECT_EQ(unheard.out.find("Press any key to continue"), std::string::npos);
  EXPECT_EQ(unheard.err,
            "zuba: the CMS at 240h is fitted, but the game plays on a CMS only when told to: give it /cms:240 "
            "(switches = /cms:240 in the settings file)\n");
}

TEST(HostSettings, ASoundDeviceTheMachineLacksIsToldInALineAndTheGameStillPlays) {
  struct Case {
    std::string program;
    std::vector<std::string> arguments;
    std::string err;  // its start; empty: nothing on standard error
  };
  for (const Case& c : std::vector<Case>{
           {kZuba, {"/cms:240"}, "zuba: /cms:240: this machine has no CMS at 240h, so the game plays in silence"},
           {kZuba, {"--machine=ega", "/tandysound"}, "zuba: /tandysound: the ega machine has no Tandy sound chip"},
           {kZuba, {"--machine=tandy1000", "/adlib"}, "zuba: /adlib: this machine has no Adlib"},
           {kZuba, {"--machine=pcjr", "/tandysound"}, ""},
           // The Tandy edition plays on its chip whatever its switches and cards.
           {kZubaTandy, {"--cards=cms:240"}, ""},
       }) {
    const GameDir game;
    std::vector<std::string> arguments{game.DirOption(), "--quit-after=100"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramResult run = RunProgram(c.program, arguments);
    // The last argument is the switch or card under test, so it names the case in a failure.
    SCOPED_TRACE(c.arguments.back());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find(kShutDownLine), std::string::npos) << run.out;
    // Needs a branch of its own, because starts_with is true of every text when the expected start
    // is empty.
    if (c.err.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
      EXPECT_EQ(Count(run.err, "\n"), 1u) << run.err;
    }
  }
}

TEST(HostSettings, WithoutAnAbsoluteXdgConfigHomeTheFileIsInHomesConfig) {
  const GameDir game;
  const ScratchDir home;
  std::filesystem::create_directories(home.Path() / ".config/zuba");
  home.Write(".config/zuba/zuba.conf", "machine=mda\n");
  // A relative value, which must be passed over in favour of the .config folder in HOME.
  const EnvironmentVariable relative("XDG_CONFIG_HOME", "config");
  const EnvironmentVariable homeFolder("HOME", home.Path().c_str());
  EXPECT_NE(RunProgram(kZuba, {game.DirOption()}).out.find(kNoMonochrome), std::string::npos);
  // With no HOME either there is no settings file.
  const ProgramResult none = RunProgram(kZuba, {game.DirOption(), "--quit-after=100"}, Unset{"HOME"});
  // XDG_CONFIG_HOME is still relative here, so neither place gives a file, and the run starts
  // normally instead of stopping at the mda message.
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_TRUE(none.out.starts_with(kZubaStart)) << none.out;
}

}  // namespace
}  // namespace test
