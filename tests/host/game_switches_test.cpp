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

TEST(GameSwitches, TheSoundTheSwitchesAskForAndTheMachinesCardsAreHeldUpAgainstEachOther) {
  struct Case {
    pc::Profile profile;
    std::optional<Cards> cards;
    std::string tail;
    std::string notice;
  };
  for (const Case& c : std::vector<Case>{
           // They agree: the machine's own cards and no switch, the card asked for fitted, a device that every
           // machine or this one has.
           {pc::Profile::vga, std::nullopt, "", ""},
           {pc::Profile::vga, std::nullopt, "/cms /joy", ""},
           {pc::Profile::vga, Cards{kCms240}, "/CMS:240", ""},
           {pc::Profile::vga, Cards{kAdlib, kCms240}, "/speaker", ""},
           {pc::Profile::vga, Cards{}, "/speaker", ""},
           {pc::Profile::vga, std::nullopt, "/adlib", ""},
           {pc::Profile::pcjr, std::nullopt, "/tandysound", ""},
           {pc::Profile::tandySl, Cards{kCms240}, "/tandysound", ""},
           {pc::Profile::tandy1000, std::nullopt, "", ""},
           // A CMS that --cards fits, of which the game is not told.
           {pc::Profile::vga, Cards{kCms240}, "/joy",
            "the CMS at 240h is fitted, but the game plays on a CMS only when told to: give it /cms:240 (switches = "
            "/cms:240 in the settings file)"},
           {pc::Profile::tandy1000, Cards{kAdlib, kCms240}, "", "the CMS at 240h is fitted"},
           // A device that the machine lacks.
           {pc::Profile::vga, Cards{kCms240}, "/joy /Cms:220",
            "/Cms:220: this machine has no CMS at 220h, so the game plays in silence: fit one with "
            "--cards=cms:240,cms:220 (cards = cms:240,cms:220 in the settings file), or give /cms:240 for the one "
            "at 240h"},
           {pc::Profile::tandy1000, std::nullopt, "/cms",
            "/cms: this machine has no CMS at 220h, so the game plays in silence: fit one with --cards=cms:220 "
            "(cards = cms:220 in the settings file)"},
           {pc::Profile::vga, std::nullopt, "/cms:240", "/cms:240: this machine has no CMS at 240h, so the game plays "
            "in silence: fit one with --cards=adlib,cms:220,cms:240 (cards = adlib,cms:220,cms:240 in the settings "
            "file), or give /cms:220 for the one at 220h"},
           {pc::Profile::vga, std::nullopt, "/TandySound",
            "/TandySound: the vga machine has no Tandy sound chip, so the game plays in silence: choose one that has, "
            "--machine=tandy1000 (machine = tandy1000 in the settings file), pcjr or tandy-sl"},
           {pc::Profile::tandy1000, std::nullopt, "/adlib",
            "/adlib: this machine has no Adlib (the game looks for one by itself, with no switch): fit one with "
            "--cards=adlib (cards = adlib in the settings file)"},
           {pc::Profile::vga, Cards{kCms240}, "/adlib", "/adlib: this machine has no Adlib (the game looks for one by "
            "itself, with no switch): fit one with --cards=cms:240,adlib"},
           // The switch the game takes is the one told of.
           {pc::Profile::vga, Cards{}, "/speaker /adlib /cms:250 /tandysound", "/cms:250: this machine has no CMS"},
       }) {
    SCOPED_TRACE(c.tail);
    const std::vector<std::string_view> switches = Words(c.tail);
    const std::string notice = SoundNotice(ZubaSoundSwitches, switches, c.profile, c.cards);
    if (c.notice.empty()) {
      EXPECT_EQ(notice, "");
    } else {
      EXPECT_TRUE(notice.starts_with(c.notice)) << notice;
    }
  }
  // An edition whose sound no switch chooses says nothing of the cards.
  const std::vector<std::string_view> none;
  EXPECT_EQ(SoundNotice(nullptr, none, pc::Profile::tandy1000, Cards{kCms240}), "");
}

}  // namespace
}  // namespace host
