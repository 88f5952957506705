#include <gtest/gtest.h>

#include "e2e/expected_output.h"
#include "support/program_run.h"

namespace test {
namespace {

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
  ScratchDir folder_;
  EnvironmentVariable configHome_;
};

TEST(HostSettings, TheSettingsFileChangesTheRunAsTheCommandLineWould) {
  const GameDir game;
  const ProgramResult asked = RunProgram(kZuba, {game.DirOption(), "--machine=mda"});
  ASSERT_NE(asked.out.find(kNoMonochrome), std::string::npos) << asked.out;

  const SettingsFile settings("# the old PC\nmachine=mda\n");
  const ProgramResult kept = RunProgram(kZuba, {game.DirOption()});
  EXPECT_EQ(kept.exitCode, asked.exitCode);
  EXPECT_EQ(kept.out, asked.out);
  EXPECT_EQ(kept.err, "");

  // The command line goes over it.
  const ProgramResult over = RunProgram(kZuba, {game.DirOption(), "--machine=vga", "--quit-after=100"});
  EXPECT_EQ(over.exitCode, 0);
  EXPECT_TRUE(over.out.starts_with(kZubaStart)) << over.out;

  const ProgramResult help = RunProgram(kZuba, {"--help"});
  EXPECT_NE(help.out.find("The settings file is\n  '" + settings.Path() + "'\n"), std::string::npos) << help.out;
}

TEST(HostSettings, ABadLineEndsWithCode64NamingTheFileAndTheLine) {
  const GameDir game;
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

TEST(HostSettings, WithoutAnAbsoluteXdgConfigHomeTheFileIsInHomesConfig) {
  const GameDir game;
  const ScratchDir home;
  std::filesystem::create_directories(home.Path() / ".config/zuba");
  home.Write(".config/zuba/zuba.conf", "machine=mda\n");
  const EnvironmentVariable relative("XDG_CONFIG_HOME", "config");
  const EnvironmentVariable homeFolder("HOME", home.Path().c_str());
  EXPECT_NE(RunProgram(kZuba, {game.DirOption()}).out.find(kNoMonochrome), std::string::npos);
  // With no HOME either there is no settings file.
  const ProgramResult none = RunProgram(kZuba, {game.DirOption(), "--quit-after=100"}, Unset{"HOME"});
  EXPECT_EQ(none.exitCode, 0);
  EXPECT_TRUE(none.out.starts_with(kZubaStart)) << none.out;
}

}  // namespace
}  // namespace test
