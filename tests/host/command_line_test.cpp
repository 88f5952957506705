/*
 * Feeds argument lists to ParseCommandLine and checks the options or the one error message that
 * comes back. The larger tests are tables: a row holds an argument and what it should give, and a
 * loop parses each row on its own. An empty error means success, so the tables of good arguments
 * assert that before they look at the options. Other tests check how typed text is quoted, and
 * that the host's option names, the help text and README.md agree.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "support/scratch_dir.h"

namespace host {
namespace {

// Takes the vector by value so that a braced list can be written at the call. The views borrow
// their text: an argument put together at run time needs a string that lives through the call, as
// option and inDir do below.
ParseResult Parse(std::vector<std::string_view> arguments) { return ParseCommandLine(arguments); }

TEST(CommandLine, ProgramParametersKeepTheirOrderAndHostOptionsAreTakenOut) {
  // The argument with /x and /y is split at its tab and space into two switches, the empty one
  // adds none, and the text of --switches joins the same list.
  const ParseResult parsed =
      Parse({"/joy", "--clock=real", "/CMS:240", "--machine=pcjr", "/x\t /y", "", "--heap=9999", "--switches=/z"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.switches, (std::vector<std::string>{"/joy", "/CMS:240", "/x", "/y", "/z"}));
  EXPECT_TRUE(parsed.options.settingsSwitches.empty());
  EXPECT_EQ(parsed.options.clock, pc::ClockMode::real);
  EXPECT_EQ(parsed.options.machine, pc::Profile::pcjr);
  EXPECT_EQ(parsed.options.heapSize, 9999u);
}

TEST(CommandLine, DefaultsLeaveTheChoicesToTheHostAndTheEdition) {
  const ParseResult parsed = Parse({});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.video, Video::automatic);
  EXPECT_EQ(parsed.options.audio, Audio::automatic);
  EXPECT_EQ(parsed.options.volume, 100);
  // An unset optional says that the user chose nothing, which differs from any value: --cards=none
  // sets an empty list, while here the list itself is absent.
  EXPECT_FALSE(parsed.options.clock.has_value());
  EXPECT_FALSE(parsed.options.machine.has_value());
  EXPECT_FALSE(parsed.options.cards.has_value());
  EXPECT_TRUE(parsed.options.wav.empty());
  EXPECT_FALSE(parsed.options.quitAtUs.has_value());
  // 26 times 1024.
  EXPECT_EQ(parsed.options.heapSize, 26624u);
  EXPECT_FALSE(parsed.options.scale.has_value());
  EXPECT_EQ(parsed.options.look, Look::sharp);
  EXPECT_FALSE(parsed.options.fullscreen);
  EXPECT_TRUE(parsed.options.pauseOnFocusLoss);
  EXPECT_TRUE(parsed.options.switches.empty());
}

TEST(CommandLine, EveryMachineProfileHasItsName) {
  // The names come from the profile list itself, so a profile added there is tested without a
  // change here.
  for (const pc::ProfileInfo& info : pc::AllProfiles()) {
    const std::string option = "--machine=" + std::string(info.name);
    EXPECT_EQ(Parse({option}).options.machine, info.profile) << option;
  }
}

TEST(CommandLine, OptionsThatAreNotRightGiveOneLineNamingTheOption) {
  // The expected text is only the beginning of the message, so what follows it can be reworded
  // without touching the table.
  struct Case {
    std::string_view argument;
    std::string_view named;  // what the message starts with
  };
  // A message that names the whole argument puts a colon behind it, which is why an argument that
  // ends in a colon shows two. Errors in --keys name the single bad word instead, and "/joy help"
  // is split first, so that help alone is refused. Several numbers sit just past their limits:
  // 655361 is 640 times 1024 and one more, volume 101 follows 100 and scale 17 follows 16.
  for (const Case& c : std::vector<Case>{
           {"--unknown", "--unknown: unknown option"},
           {"--heap", "--heap: needs a value"},
           {"--heap=", "--heap=: the heap"},
           {"--heap=12k", "--heap=12k: the heap"},
           {"--heap=655361", "--heap=655361: the heap"},
           {"--heap=+1", "--heap=+1: the heap"},
           {"--video=window", "--video=window: the video host"},
           {"--video=SDL", "--video=SDL: the video host is auto, sdl, terminal or none"},
           {"--colors=8", "--colors=8: the colours are truecolor, 256 or 16"},
           {"--colors", "--colors: needs a value"},
           {"--screenshot=shot.png", "--screenshot=shot.png: a time and a file"},
           {"--screenshot=:shot.png", "--screenshot=:shot.png: a time and a file"},
           {"--screenshot=1s:shot.png", "--screenshot=1s:shot.png: a time and a file"},
           {"--screenshot=500:", "--screenshot=500:: the file of a screenshot is a .png"},
           {"--screenshot=500:.png", "--screenshot=500:.png: the file of a screenshot is a .png"},
           {"--screenshot=500:shot.jpg", "--screenshot=500:shot.jpg: the file of a screenshot is a .png"},
           {"--screenshot=500:/nonexistent/zuba/shot.png", "--screenshot=500:/nonexistent/zuba/shot.png: no such"},
           {"--clock=", "--clock=: the clock"},
           {"--machine=VGA", "--machine=VGA: the machine is one of vga, ega"},
           {"--audio=on", "--audio=on: the audio is auto, sdl or none"},
           {"--audio", "--audio: needs a value"},
           {"--wav=", "--wav=: a file in a directory that exists"},
           {"--wav=/nonexistent/zuba/sound.wav", "--wav=/nonexistent/zuba/sound.wav: a file in a directory"},
           // Cards that are not made, ports a card cannot be set to, a card twice, none with a card.
           {"--cards=", "--cards=: the cards are none, or a list of adlib"},
           {"--cards=sb", "--cards=sb: the cards"},
           {"--cards=ADLIB", "--cards=ADLIB: the cards"},
           {"--cards=adlib:220", "--cards=adlib:220: the cards"},
           {"--cards=cms:200", "--cards=cms:200: the cards"},
           {"--cards=cms:270", "--cards=cms:270: the cards"},
           {"--cards=cms:0x220", "--cards=cms:0x220: the cards"},
           {"--cards=cms:", "--cards=cms:: the cards"},
           {"--cards=adlib,", "--cards=adlib,: the cards"},
           {"--cards=,cms", "--cards=,cms: the cards"},
           {"--cards=adlib,adlib:388", "--cards=adlib,adlib:388: the cards"},
           {"--cards=cms:220,cms", "--cards=cms:220,cms: the cards"},
           {"--cards=none,adlib", "--cards=none,adlib: the cards"},
           {"--cards=adlib cms", "--cards=adlib cms: the cards"},
           {"--cards=cms:2\x1b[0m", "--cards=cms:2\\e[0m: the cards"},
           {"--volume", "--volume: needs a value"},
           {"--volume=", "--volume=: the volume is 0 to 100"},
           {"--volume=101", "--volume=101: the volume is 0 to 100"},
           {"--volume=-1", "--volume=-1: the volume is 0 to 100"},
           {"--volume=50%", "--volume=50%: the volume is 0 to 100"},
           {"--quit-after=1.5", "--quit-after=1.5: a time"},
           {"--version=2", "--version=2: takes no value"},
           {"--scale", "--scale: needs a value"},
           {"--scale=0", "--scale=0: the scale is 1 to 16"},
           {"--scale=17", "--scale=17: the scale is 1 to 16"},
           {"--scale=2x", "--scale=2x: the scale"},
           {"--scale=+2", "--scale=+2: the scale"},
           {"--look", "--look: needs a value"},
           {"--look=blurry", "--look=blurry: the look is sharp, integer or crt"},
           {"--fullscreen=yes", "--fullscreen=yes: takes no value"},
           {"--no-pause-on-focus-loss=1", "--no-pause-on-focus-loss=1: takes no value"},
           {"--keys=@ ENTER", "--keys: '@' is not a time"},
           {"--keys=ENTER NOKEY", "--keys: 'NOKEY' is not a key"},
           {"--keys=JX=2", "--keys: 'JX=2' is not a stick position"},
           // Every switch of the game starts with "/": any other word is no switch and no host option.
           {"help", "help: neither a host option (--help lists them) nor a switch of the game (/? lists them)"},
           {"-x", "-x: neither a host option"},
           {"-", "-: neither a host option"},
           {"-help", "-help: neither a host option"},
           {"-h=1", "-h=1: neither a host option"},
           {"/joy help", "help: neither a host option"},
           {"\\joy", "\\joy: neither a host option"},
           {"--switches=/joy joy", "--switches=/joy joy: 'joy' is no switch of the game, which start with / (/? lists"},
           {"--switches=\x1b[2J", "--switches=\\e[2J: '\\e[2J' is no switch of the game"},
           {"--switches", "--switches: needs a value, as in --switches=..."},
           // Milliseconds that do not fit in the emulated microseconds.
           {"--quit-after=18446744073709552", "--quit-after=18446744073709552: a time of 0 to 18446744073709551"},
           {"--quit-after=99999999999999999999", "--quit-after=99999999999999999999: a time of 0 to"},
           {"--keys=@18446744073709552 ENTER", "--keys: '@18446744073709552' is not a time"},
           {"--screenshot=18446744073709552:a.png", "--screenshot=18446744073709552:a.png: a time and a file"},
           // What the user typed is quoted with its control bytes escaped.
           {"--dir=/x\n/y\x1b[31m", "--dir=/x\\n/y\\e[31m: not a directory"},
           {"--video=\r\tnone", "--video=\\r\\tnone: the video host"},
           {"--keys=ENTER \x1b]0;owned\x07", "--keys: '\\e]0;owned\\x07' is not a key"},
           {"--unknown\x7f\xff", "--unknown\\x7f\\xff: unknown option"},
       }) {
    const ParseResult parsed = Parse({c.argument});
    EXPECT_TRUE(parsed.error.starts_with(c.named)) << c.argument << " gave: " << parsed.error;
    // The cast matters where char is signed: a byte such as 0xC3 would be -61 there and count as
    // below 0x20. A newline is 0x0A, so this also checks that the message stays on one line.
    EXPECT_FALSE(std::ranges::any_of(parsed.error, [](char byte) { return uint8_t(byte) < 0x20 || byte == 0x7F; }))
        << parsed.error;
  }
}

TEST(CommandLine, TheAudioDeviceIsRefusedWithTheFastClockInEitherOrder) {
  // The two options are wrong only together, so the one read first cannot be refused yet. The
  // second list swaps them and puts a switch between.
  for (const auto& arguments : {std::vector<std::string_view>{"--audio=sdl", "--clock=fast"},
                                std::vector<std::string_view>{"--clock=fast", "/joy", "--audio=sdl"}}) {
    EXPECT_EQ(Parse(arguments).error, "--audio=sdl: the sound plays on the real clock only, not with --clock=fast");
  }
  EXPECT_EQ(Parse({"--audio=sdl", "--clock=real"}).error, "");
  EXPECT_EQ(Parse({"--audio=auto", "--clock=fast"}).error, "");
  // The first thing that is wrong is the one told.
  EXPECT_EQ(Parse({"--audio=sdl", "--clock=fast", "--heap=x"}).error.substr(0, 9), "--heap=x:");
}

TEST(CommandLine, QuotedTextKeepsWhatPrintsAndEscapesTheRest) {
  struct Case {
    std::string_view text;
    std::string_view quoted;
  };
  // A typed backslash stays single, so the result is for reading and cannot be turned back with
  // certainty: a typed backslash and n look the same as an escaped newline. Bytes that form no
  // valid character are escaped one by one, and the text goes on behind them, as the z of the last
  // row shows. In these literals a \x escape takes in every hex digit after it, so the character
  // that follows one must not be a hex digit.
  for (const Case& c : std::vector<Case>{
           {"", ""},
           {"plain/text with spaces, \\ and ~", "plain/text with spaces, \\ and ~"},
           {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x91\xbb \xc2\xa0",
            "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x91\xbb \xc2\xa0"},
           {"a\tb\nc\rd\x1b[2J", "a\\tb\\nc\\rd\\e[2J"},
           {"\x01\x07\x08\x7f", "\\x01\\x07\\x08\\x7f"},
           {"\xc2\x9b[31m", "\\xc2\\x9b[31m"},                                      // the C1 CSI, in UTF-8
           {"\xff\xfe\x80", "\\xff\\xfe\\x80"},                                       // never in UTF-8
           {"\xc0\xaf\xe0\x80\xaf", "\\xc0\\xaf\\xe0\\x80\\xaf"},                     // overlong forms of '/'
           {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                                       // a UTF-16 surrogate
           {"\xf4\x90\x80\x80\xf8\x88\x80\x80", "\\xf4\\x90\\x80\\x80\\xf8\\x88\\x80\\x80"},  // beyond U+10FFFF
           {"\xe2\x82", "\\xe2\\x82"},                                                // cut short at the end
           {"\xe2\x82z", "\\xe2\\x82z"},                                              // cut short by a character
       }) {
    EXPECT_EQ(Quoted(c.text), c.quoted) << c.quoted;
  }
}

TEST(CommandLine, VideoHostsAndColoursHaveTheirNames) {
  struct Case {
    std::string_view argument;
    Video video;
    std::optional<ColorMode> colors;
  };
  // Each row holds both choices, which shows that setting one leaves the other alone: --colors=16
  // keeps the video automatic, and --video=sdl keeps the colours unset.
  for (const Case& c : std::vector<Case>{
           {"--video=auto", Video::automatic, std::nullopt},
           {"--video=sdl", Video::sdl, std::nullopt},
           {"--video=terminal", Video::terminal, std::nullopt},
           {"--video=none", Video::none, std::nullopt},
           {"--colors=truecolor", Video::automatic, ColorMode::truecolor},
           {"--colors=256", Video::automatic, ColorMode::palette256},
           {"--colors=16", Video::automatic, ColorMode::palette16},
       }) {
    const ParseResult parsed = Parse({c.argument});
    ASSERT_EQ(parsed.error, "") << c.argument;
    EXPECT_EQ(parsed.options.video, c.video) << c.argument;
    EXPECT_EQ(parsed.options.colors, c.colors) << c.argument;
  }
}

TEST(CommandLine, ScreenshotsCanBeAskedForMoreThanOnce) {
  const test::ScratchDir dir;
  // A screenshot is refused when its directory does not exist, hence a real one here. The capital
  // .PNG shows that the case of the ending does not matter.
  const std::string inDir = "--screenshot=0:" + (dir.Path() / "first.PNG").string();
  // The time ends at the first colon, so 100:a:b.png is the file a:b.png at 100. The last time is
  // the largest that fits: times 1000 it is 18446744073709551000, just under the 64-bit limit of
  // 18446744073709551615, and one more would pass it.
  const ParseResult parsed =
      Parse({"--screenshot=2500:title.png", inDir, "--screenshot=100:a:b.png", "--screenshot=18446744073709551:z.png"});
  ASSERT_EQ(parsed.error, "");
  // The order is the one given, not that of the times, and the times stay in milliseconds, unlike
  // quitAtUs and the times of the keys, which are in microseconds.
  const std::vector<Screenshot> expected{
      {2500, "title.png"}, {0, dir.Path() / "first.PNG"}, {100, "a:b.png"}, {18446744073709551u, "z.png"}};
  EXPECT_EQ(parsed.options.screenshots, expected);
  EXPECT_TRUE(parsed.options.switches.empty());
}

// These ports are also the ones that the bare names stand for: --cards=adlib gives 0x388 and
// --cards=cms gives 0x220.
constexpr pc::SoundCard kAdlib{pc::SoundCard::Kind::adlib, 0x388};
constexpr pc::SoundCard kCms220{pc::SoundCard::Kind::cms, 0x220};

TEST(CommandLine, EachOptionSetsItsOwnChoice) {
  const test::ScratchDir dir;
  struct Case {
    // A string and not a view, because several rows build their argument from the scratch
    // directory's path and the text must outlive that expression.
    std::string argument;
    std::function<bool(const Options&)> set;
  };
  // A time is typed in milliseconds and kept in microseconds: @10.5 becomes 10500 and @0.001
  // becomes 1. The row with .615 reaches the largest 64-bit value. A key can be a name, a number
  // or a character: ESC gives 0x011B, 0x1e61 is taken as it stands, and a gives its character code
  // alone. The lambdas that use dir hold a reference to it, so it must outlive the loop.
  for (const Case& c : std::vector<Case>{
           {"--dir=" + dir.Path().string(), [&](const Options& o) { return o.directory == dir.Path(); }},
           {"--trace=" + (dir.Path() / "trace.jsonl").string(),
            [&](const Options& o) { return o.trace == dir.Path() / "trace.jsonl"; }},
           {"--trace=trace.jsonl", [](const Options& o) { return o.trace == "trace.jsonl"; }},
           {"--keys=@10 ESC", [](const Options& o) { return o.keys == std::vector<ScriptedKey>{{10'000, 0x011B}}; }},
           {"--keys=@10.5 0x1e61 @0.001 QUIT",
            [](const Options& o) {
              // QUIT adds no key: it sets the same quitAtUs as --quit-after, here to 1. Its time
              // is earlier than that of the key before it, so the times of a script need not rise.
              return o.keys == std::vector<ScriptedKey>{{10'500, 0x1E61}} && o.quitAtUs == 1u;
            }},
           {"--keys=", [](const Options& o) { return o.keys.empty(); }},
           {"--quit-after=0", [](const Options& o) { return o.quitAtUs == 0u; }},
           {"--quit-after=18446744073709551", [](const Options& o) { return o.quitAtUs == 18446744073709551000u; }},
           {"--keys=@18446744073709551 a",
            [](const Options& o) { return o.keys == std::vector<ScriptedKey>{{18446744073709551000u, 'a'}}; }},
           {"--keys=@18446744073709551.615 a",
            [](const Options& o) { return o.keys == std::vector<ScriptedKey>{{18446744073709551615u, 'a'}}; }},
           {"--clock=fast", [](const Options& o) { return o.clock == pc::ClockMode::fast; }},
           {"--audio=sdl", [](const Options& o) { return o.audio == Audio::sdl && !o.clock; }},
           {"--audio=none", [](const Options& o) { return o.audio == Audio::none; }},
           {"--audio=auto", [](const Options& o) { return o.audio == Audio::automatic; }},
           {"--volume=0", [](const Options& o) { return o.volume == 0; }},
           {"--volume=55", [](const Options& o) { return o.volume == 55; }},
           {"--wav=" + (dir.Path() / "sound.wav").string(),
            [&](const Options& o) { return o.wav == dir.Path() / "sound.wav"; }},
           {"--wav=sound.wav", [](const Options& o) { return o.wav == "sound.wav" && o.trace.empty(); }},
           {"--cards=none", [](const Options& o) { return o.cards == std::vector<pc::SoundCard>{}; }},
           {"--cards=cms", [](const Options& o) { return o.cards == std::vector{kCms220}; }},
           {"--cards=adlib", [](const Options& o) { return o.cards == std::vector{kAdlib}; }},
           // In the order given; the default port named or not.
           {"--cards=cms:260,adlib:388,cms:210",
            [](const Options& o) {
              return o.cards == std::vector{pc::SoundCard{pc::SoundCard::Kind::cms, 0x260}, kAdlib,
                                            pc::SoundCard{pc::SoundCard::Kind::cms, 0x210}};
            }},
           {"--cards=cms:230,cms:240,cms:250,cms:220",
            [](const Options& o) { return o.cards && o.cards->size() == 4 && o.cards->back() == kCms220; }},
           {"--heap=0", [](const Options& o) { return o.heapSize == 0u; }},
           {"--scale=1", [](const Options& o) { return o.scale == 1 && !o.fullscreen; }},
           {"--scale=16", [](const Options& o) { return o.scale == 16; }},
           {"--look=sharp", [](const Options& o) { return o.look == Look::sharp && !o.scale; }},
           {"--look=integer", [](const Options& o) { return o.look == Look::integer; }},
           {"--look=crt", [](const Options& o) { return o.look == Look::crt; }},
           {"--fullscreen", [](const Options& o) { return o.fullscreen && !o.scale && o.pauseOnFocusLoss; }},
           {"--no-pause-on-focus-loss", [](const Options& o) { return !o.pauseOnFocusLoss && !o.fullscreen; }},
           {"--help", [](const Options& o) { return o.help && !o.version; }},
           {"--version", [](const Options& o) { return o.version && !o.help; }},
           // The short forms that players type from habit.
           {"-h", [](const Options& o) { return o.help && !o.version && o.switches.empty(); }},
           {"-?", [](const Options& o) { return o.help && !o.version && o.switches.empty(); }},
           {"-v", [](const Options& o) { return o.version && !o.help && o.switches.empty(); }},
           {"--switches=/cms:240 \t/JOY ", [](const Options& o) {
              return o.switches == std::vector<std::string>{"/cms:240", "/JOY"};
            }},
           {"--switches=", [](const Options& o) { return o.switches.empty(); }},
       }) {
    const ParseResult parsed = Parse({c.argument});
    ASSERT_EQ(parsed.error, "") << c.argument;
    EXPECT_TRUE(c.set(parsed.options)) << c.argument;
    // Only --quit-after and the script's QUIT end the game on their own.
    EXPECT_EQ(parsed.options.quitAtUs.has_value(), c.argument.starts_with("--quit-after") ||
                                                       c.argument.find("QUIT") != std::string::npos)
        << c.argument;
  }
}

// The first word of every line of --help that starts with an option, and the options in the first column of
// README.md's table of host options.
std::vector<std::string> OptionsInHelp(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    // The name runs from behind the two spaces to the first = or space: in "  --heap=N" the = is
    // at 8, so 8 - 2 = 6 characters give --heap. Where neither is found, npos - 2 is still longer
    // than the line and substr takes the rest.
    if (line.starts_with("  --")) names.push_back(line.substr(2, line.find_first_of("= ", 2) - 2));
  }
  return names;
}

std::set<std::string> OptionsInReadme(std::istream& readme) {
  std::set<std::string> names;
  bool hostOptions = false;
  for (std::string line; std::getline(readme, line);) {
    // A heading of this level opens the section if it is the right one and closes it otherwise.
    // Deeper headings start with ### and leave the state alone.
    if (line.starts_with("## ")) hostOptions = line == "## Host options";
    if (!hostOptions || !line.starts_with("| `--")) continue;
    // The bar that opens the row has no space before it, so the first match is the bar that closes
    // the first cell.
    const std::string cell = line.substr(0, line.find(" | "));
    for (size_t open = cell.find('`'); open != std::string::npos;) {
      // With no closing backquote, close is npos: the text then runs to the end of the cell, and
      // the last step of the loop passes npos on to end it.
      const size_t close = cell.find('`', open + 1);
      const std::string option = cell.substr(open + 1, close - open - 1);
      // Cuts off the value: --heap=N goes in as --heap. Without an = find gives npos and the whole
      // text is kept.
      names.insert(option.substr(0, option.find('=')));
      open = close == std::string::npos ? close : cell.find('`', close + 1);
    }
  }
  return names;
}

TEST(CommandLine, HelpAndTheReadmeListTheSameOptions) {
  const std::vector<std::string_view> table = HostOptionNames();
  const std::vector<std::string> inOrder(table.begin(), table.end());
  // Both sides are lists, so the help must follow the table's order and name no option twice. The
  // README is compared as a set below, so its rows may come in another order.
  EXPECT_EQ(OptionsInHelp(HostHelp("zuba", {})), inOrder);

  std::ifstream readme(ZUBA_README);
  // A file that did not open would read as an empty set and look like a README without options.
  ASSERT_TRUE(readme) << ZUBA_README;
  EXPECT_EQ(OptionsInReadme(readme), std::set<std::string>(table.begin(), table.end()));
}

TEST(CommandLine, TheJoystickIsTheScriptsOrNone) {
  EXPECT_EQ(Parse({}).options.joystick, Joystick::automatic);
  EXPECT_EQ(Parse({"--joystick=auto"}).options.joystick, Joystick::automatic);
  EXPECT_EQ(Parse({"--joystick=none"}).options.joystick, Joystick::none);
  EXPECT_TRUE(Parse({"--joystick=off"}).error.starts_with("--joystick=off: the joystick is auto or none"));
  // One time serves the words that follow it, so the press and the key both fall at 5 ms, which is
  // 5000 microseconds. They go to separate lists, and only their times relate them.
  const ParseResult parsed = Parse({"--keys=@5 JB1 a"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.sticks, (std::vector<ScriptedStick>{{5000, ScriptedStick::Kind::press, 1}}));
  EXPECT_EQ(parsed.options.keys, (std::vector<ScriptedKey>{{5000, 'a'}}));
}

}  // namespace
}  // namespace host
