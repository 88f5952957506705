#include "host/game_switches.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editions/zuba_program.h"
#include "host/user_text.h"

namespace host {
namespace {

using Cards = std::vector<pc::SoundCard>;
constexpr pc::SoundCard kAdlib{pc::SoundCard::Kind::adlib, 0x388};
constexpr pc::SoundCard kCms240{pc::SoundCard::Kind::cms, 0x240};

// The command line goes over the settings file: where both choose the sound device, the command line's choice
// is the one the game sees, whichever the game itself would take first of the two.
TEST(GameSwitches, TheCommandLinesSoundDeviceGoesOverTheSettingsFiles) {
  struct Case {
    std::vector<std::string> settings;
    std::vector<std::string> commandLine;
    std::string tail;
  };
  for (const Case& c : std::vector<Case>{
           {{}, {}, ""},
           {{"/cms:240", "/joy"}, {}, "/cms:240 /joy"},
           {{"/cms:240", "/joy"}, {"/debug"}, "/cms:240 /joy /debug"},
           {{"/cms:240", "/joy"}, {"/speaker"}, "/joy /speaker"},
           {{"/tandysound"}, {"/CMS"}, "/CMS"},
           {{"/cms"}, {"/cms:250"}, "/cms:250"},
           {{"/speaker", "/safe"}, {"/adlib"}, "/safe /adlib"},
           {{"/adlib"}, {"/cms:210", "/joy"}, "/cms:210 /joy"},
       }) {
    Options options;
    options.settingsSwitches = c.settings;
    options.switches = c.commandLine;
    EXPECT_EQ(GameCommandTail(options, ZubaSoundSwitches), c.tail);
  }
  // An edition whose sound no switch chooses takes them all.
  Options options;
  options.settingsSwitches = {"/cms:240"};
  options.switches = {"/speaker"};
  EXPECT_EQ(GameCommandTail(options, nullptr), "/cms:240 /speaker");
}

}  // namespace
}  // namespace host
