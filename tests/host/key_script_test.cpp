/*
 * Pins down the text form of key scripts in both directions. ParseKeyScript turns words into
 * separate lists of timed keys and stick changes and an optional quit time, while TimeWord,
 * KeyWord and StickWords write words that it can read. The later tests work on whole files, whose
 * facts, format and closing line decide whether a recording is whole, cut, damaged or unchecked.
 * They build a sound recording with ARecording, spoil one thing in it, and read it back through
 * Parsed.
 */
#include "host/key_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/key_codes.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

// Script times are written in milliseconds but kept in microseconds: @500 becomes 500'000.
constexpr uint64_t kMs = 1000;

TEST(KeyScript, KeysAreBiosWordsAtTheirTimes) {
  std::string error;
  const auto keys = ParseKeyScript("ENTER @500 esc Up a O 8 , 0x00 0xff @4000 F1 F11 F12 DEL", error);
  ASSERT_TRUE(keys.has_value()) << error;
  // Words before the first @ are at time 0, and a time holds until the next one. A named key
  // carries its scan code in the high byte and its character in the low one (ENTER is 0x1C0D), but
  // a bare character has a high byte of zero, so a is 0x0061. Names are taken in either case,
  // while a single letter keeps its own.
  const std::vector<ScriptedKey> expected{
      {0, 0x1C0D},          {500 * kMs, 0x011B},  {500 * kMs, 0x4800},  {500 * kMs, 'a'},    {500 * kMs, 'O'},
      {500 * kMs, '8'},     {500 * kMs, ','},     {500 * kMs, 0x0000},  {500 * kMs, 0x00FF}, {4000 * kMs, 0x3B00},
      {4000 * kMs, 0x8500}, {4000 * kMs, 0x8600}, {4000 * kMs, 0x5300},
  };
  EXPECT_EQ(keys->keys, expected);
  EXPECT_TRUE(keys->sticks.empty());
}

TEST(KeyScript, TimesThatGoBackAreSortedKeepingTheOrderWithinATime) {
  std::string error;
  const auto keys = ParseKeyScript("@900 a b @100 c @900 d", error);
  ASSERT_TRUE(keys.has_value()) << error;
  // The sort by time must be stable: d, given under the second @900, comes after a and b.
  const std::vector<ScriptedKey> expected{{100 * kMs, 'c'}, {900 * kMs, 'a'}, {900 * kMs, 'b'}, {900 * kMs, 'd'}};
  EXPECT_EQ(keys->keys, expected);
}

TEST(KeyScript, WordsThatAreNotKeysAreRefused) {
  // Hex words with one or three digits are refused, and so are two plain characters together,
  // which would otherwise be an easy slip for two keys.
  for (const std::string_view script : {"@", "@-1", "@1e3", "ENTERR", "ab", "0x", "0x1", "0x123", "0xgg", "é"}) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(script, error).has_value()) << script;
    EXPECT_NE(error, "") << script;
  }
}

TEST(KeyScript, StickWordsMoveTheJoystickAtTheirTimesBesideTheKeys) {
  using Kind = ScriptedStick::Kind;
  std::string error;
  const auto script =
      ParseKeyScript("JX=+1.0 jy=0 @2000 J2X=-0.25 J2Y=.5 ENTER @2500 JB0 jb3 @2600 JB0UP Jb3up j @100 JOFF", error);
  ASSERT_TRUE(script.has_value()) << error;
  // JX, JY, J2X and J2Y are axes 0 to 3, and the buttons count from 0 to 3 across both sticks.
  // JOFF is written last but sorts to 100 ms, ahead of the words at 2000.
  const std::vector<ScriptedStick> expected{
      {0, Kind::axis, 0, 1.0},          {0, Kind::axis, 1, 0.0},
      {100 * kMs, Kind::unplug},        {2000 * kMs, Kind::axis, 2, -0.25},
      {2000 * kMs, Kind::axis, 3, 0.5}, {2500 * kMs, Kind::press, 0},
      {2500 * kMs, Kind::press, 3},     {2600 * kMs, Kind::release, 0},
      {2600 * kMs, Kind::release, 3},
  };
  EXPECT_EQ(script->sticks, expected);
  EXPECT_EQ(script->keys, (std::vector<ScriptedKey>{{2000 * kMs, 0x1C0D}, {2600 * kMs, 'j'}})) << "J alone is the key";
}

TEST(KeyScript, StickWordsThatAreNotRightAreRefusedNamingTheWord) {
  struct Case {
    std::string_view script;
    std::string_view error;
  };
  // A position is a plain decimal with at most one sign, so exponents, hex, nan and inf are
  // refused even where a general number reader might take them. A word with an unknown axis or
  // button gets the general message instead. The errors are compared only by their start, which
  // lets the shorter expectations leave out the range.
  for (const Case& c : std::vector<Case>{
           {"JX=1.5", "'JX=1.5' is not a stick position: JX= takes -1 to +1"},
           {"JY=-1.01", "'JY=-1.01' is not a stick position: JY= takes -1 to +1"},
           {"JX=", "'JX=' is not a stick position"},
           {"J2Y=+", "'J2Y=+' is not a stick position"},
           {"JX=+-1", "'JX=+-1' is not a stick position"},
           {"JX=1e0", "'JX=1e0' is not a stick position"},
           {"JX=nan", "'JX=nan' is not a stick position"},
           {"JX=inf", "'JX=inf' is not a stick position"},
           {"JX=0x1", "'JX=0x1' is not a stick position"},
           {"JZ=0", "'JZ=0' is not a key or a stick word"},
           {"JB4", "'JB4' is not a key or a stick word"},
           {"JB", "'JB' is not a key or a stick word"},
           {"JB0DOWN", "'JB0DOWN' is not a key or a stick word"},
           {"JOFFF", "'JOFFF' is not a key or a stick word"},
       }) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(c.script, error).has_value()) << c.script;
    EXPECT_TRUE(error.starts_with(c.error)) << c.script << " gave: " << error;
  }
}

// Blank text is a success with empty lists, which callers can tell from a refusal.
TEST(KeyScript, AnEmptyScriptHasNoKeys) {
  std::string error;
  const auto keys = ParseKeyScript("  \t ", error);
  ASSERT_TRUE(keys.has_value());
  EXPECT_TRUE(keys->keys.empty());
  EXPECT_TRUE(keys->sticks.empty());
}

TEST(KeyScript, TimesAreMillisecondsToThreeDecimals) {
  std::string error;
  // Up to three decimals give exact microseconds: @1.25 is 1'250. The last time is the largest
  // uint64_t, so the whole milliseconds in @18446744073709552 below would overflow and must be
  // refused. A time also needs a digit before its point, though a stick position such as .5 does
  // not.
  const auto script = ParseKeyScript("@0.5 a @1.25 b @2.125 c @3 d @18446744073709551.615 e", error);
  ASSERT_TRUE(script.has_value()) << error;
  const std::vector<ScriptedKey> expected{
      {500, 'a'}, {1'250, 'b'}, {2'125, 'c'}, {3'000, 'd'}, {18'446'744'073'709'551'615u, 'e'}};
  EXPECT_EQ(script->keys, expected);
  for (const std::string_view wrong :
       {"@1.", "@1.1234", "@1.-1", "@1.+5", "@.5", "@1..5", "@1.5.", "@1,5", "@18446744073709552"}) {
    EXPECT_FALSE(ParseKeyScript(wrong, error).has_value()) << wrong;
    EXPECT_TRUE(error.find("is not a time") != std::string::npos) << wrong << " gave: " << error;
  }
}

TEST(KeyScript, QuitEndsTheGameAtItsEarliestTime) {
  std::string error;
  const auto script = ParseKeyScript("@100 QUIT a @50.5 quit", error);
  ASSERT_TRUE(script.has_value()) << error;
  // The smaller of the two quit times wins, 50.5 ms, whatever their order in the text. QUIT makes
  // no key, and the a at 100 ms stays in the list although it is later than the quit.
  EXPECT_EQ(script->quitUs, 50'500u);
  EXPECT_EQ(script->keys, (std::vector<ScriptedKey>{{100 * kMs, 'a'}}));
  EXPECT_FALSE(ParseKeyScript("a", error)->quitUs.has_value());
}

// What a recording writes reads back as what it was: every key and every time.
TEST(KeyScript, TheWordsOfARecordingReadBackAsWhatTheyWere) {
  std::vector<uint16_t> keys{0x1E61, 0x2E03, 0x0340, 0x0423, 0x3920, 0xFFFF, 0x0100};
  // The counter is wider than a byte because a uint8_t would wrap at 0xFF and the loop would not
  // end.
  for (uint16_t byte = 0; byte <= 0xFF; ++byte) keys.push_back(byte);
  for (const keys::NamedKey& named : keys::NAMED_KEYS) keys.push_back(named.key);
  for (const uint64_t time :
       {uint64_t{0}, uint64_t{1}, uint64_t{999}, uint64_t{1'000}, uint64_t{123'456'789}, kLatestMs * 1000 + 999}) {
    for (const uint16_t key : keys) {
      const std::string line = TimeWord(time) + " " + KeyWord(key);
      std::string error;
      const auto script = ParseKeyScript(line, error);
      ASSERT_TRUE(script.has_value()) << line << ": " << error;
      EXPECT_EQ(script->keys, (std::vector<ScriptedKey>{{time, key}})) << line;
    }
  }
  // 1'234'005 us is 1234 ms and 5 us. The fraction keeps its leading zeros, as .5 would read back
  // as 500 us, and is left out when it is zero.
  EXPECT_EQ(TimeWord(1'234'005), "@1234.005");
  EXPECT_EQ(TimeWord(7'000), "@7");
  EXPECT_EQ(KeyWord(keys::kEnter), "ENTER");
  EXPECT_EQ(KeyWord('a'), "a");
  EXPECT_EQ(KeyWord('@'), "0x40") << "@ would start a time";
  EXPECT_EQ(KeyWord(0x1E61), "0x1e61");
}

struct StickChange {
  const char* what;
  pc::Sticks before;
  pc::Sticks after;
  std::vector<std::string> words;
};

// Gives a joystick that is plugged in, even with all axes at 0; a default pc::Sticks stands for
// none at all.
pc::Sticks Moved(std::array<double, 4> axes, std::array<bool, 4> buttons = {}) {
  return {.axes = {axes[0], axes[1], axes[2], axes[3]}, .buttons = buttons};
}

// Only differences get words, axes first and then buttons. A position is written with enough
// digits to read back as the same double, hence the long -0.30000000000000004. Pulling the
// joystick out gives JOFF alone, with no release for the button still held. Plugging one in at
// rest differs in no axis or button, so JX=0 is there to show that it has appeared.
TEST(KeyScript, StickWordsSayWhatChanged) {
  for (const StickChange& c : std::vector<StickChange>{
           {"nothing", Moved({0.5, 0, 0, 0}), Moved({0.5, 0, 0, 0}), {}},
           {"no joystick, and still none", {}, {}, {}},
           {"an axis and a button",
            Moved({0, 0, 0, 0}, {false, true, false, false}),
            Moved({0, -0.30000000000000004, 0, 0}, {true, false, false, false}),
            {"JY=-0.30000000000000004", "JB0", "JB1UP"}},
           {"joystick B",
            Moved({0, 0, 0, 0}),
            Moved({0, 0, 1, -1}, {false, false, false, true}),
            {"J2X=1", "J2Y=-1", "JB3"}},
           {"pulled out", Moved({0.25, 0, 0, 0}, {true, false, false, false}), {}, {"JOFF"}},
           {"plugged in where it differs from rest", {}, Moved({0, 0.75, 0, 0}), {"JY=0.75"}},
           {"plugged in at rest takes a word all the same", {}, pc::Sticks::AtRest(), {"JX=0"}},
       }) {
    EXPECT_EQ(StickWords(c.before, c.after), c.words) << c.what;
  }
}

// A script file as a recording makes it: comments, the facts of its header, and lines whose time goes on.
TEST(KeyScriptFile, LinesFactsAndCommentsMakeOneScript) {
  const test::ScratchDir dir;
  dir.Write("game.keys",
            "# A game, recorded\n"
            "#!program zuba\n"
            "#!switches\n"
            "#!machine  vga \r\n"
            "@500 ENTER\r\n"
            "\n"
            "   LEFT\t#\n"
            "@900.25 JB0 QUIT\n");
  std::string error;
  const auto script = ReadKeyScript(dir.Path() / "game.keys", error);
  ASSERT_TRUE(script.has_value()) << error;
  // A fact without a value is kept with an empty one, and spaces and a carriage return around a
  // value are dropped.
  EXPECT_EQ(script->recordedWith,
            (std::vector<RecordedFact>{{"program", "zuba"}, {"switches", ""}, {"machine", "vga"}}));
  EXPECT_EQ(script->keys.size(), 3u);
  EXPECT_EQ(script->keys[2], (ScriptedKey{500 * kMs, '#'})) << "# after the first word is a key";
  EXPECT_EQ(script->keys[1], (ScriptedKey{500 * kMs, keys::kLeft})) << "the time goes on from the line before";
  EXPECT_EQ(script->sticks, (std::vector<ScriptedStick>{{900'250, ScriptedStick::Kind::press, 0}}));
  EXPECT_EQ(script->quitUs, 900'250u);
}

TEST(KeyScriptFile, WhatIsWrongIsToldWithTheFileAndTheLine) {
  const test::ScratchDir dir;
  struct Case {
    std::string text;
    std::string error;
  };
  // Each error begins with the path, then the line number. The last text holds a NUL, so its
  // length of 7 is passed explicitly; without it the string would end at the NUL. The message
  // shows that byte as \x00.
  for (const Case& c : std::vector<Case>{
           {"@1 a\n@2 b\n@3 ENTRE\n", ":3: 'ENTRE' is not a key or a stick word"},
           {"#!machine vga\n#!machine ega\n", ":2: '#!machine' is told twice"},
           {"#!colour blue\n", ":1: '#!colour blue' is not a fact of a recording"},
           {"@1 a\n@x\n", ":2: '@x' is not a time"},
           {std::string("@1 a\0b\n", 7), ":1: 'a\\x00b' is not a key or a stick word"},
       }) {
    dir.Write("bad.keys", c.text);
    std::string error;
    EXPECT_FALSE(ReadKeyScript(dir.Path() / "bad.keys", error).has_value()) << c.text;
    EXPECT_TRUE(error.starts_with((dir.Path() / "bad.keys").string() + c.error)) << c.text << " gave: " << error;
  }
}

// A recording of this format as the recorder writes it: its header, its lines of input, and its closing line.
std::string ARecording(std::string_view facts, std::string_view input) {
  const std::string before = RecordingHeader("zuba") + std::string(facts) + std::string(input);
  return before + ClosingLine(uint64_t(std::count(input.begin(), input.end(), '\n')), Checksum(before));
}

// There must be one line here for each entry of kRecordedFacts. The #!program line must stay first
// and 15 characters long, because a damage case removes it with substr(15).
constexpr std::string_view kFacts =
    "#!program zuba\n#!version 0.1.0\n#!machine vga\n#!adapter vga\n#!cards adlib,cms:220\n#!switches /speaker\n"
    "#!heap 26624\n#!joystick auto\n";
constexpr std::string_view kInput = "@500 ENTER\n@5900 LEFT\n@9736.779 UP\n@9736.779 JX=-0.5 JB0\n@12000 QUIT\n";

// A damaged or cut recording still parses, with its state in the result, so only a script that
// cannot be read at all fails here. EXPECT is used because ASSERT cannot return from a function
// that gives a value.
KeyScript Parsed(std::string_view text) {
  std::string error;
  const std::optional<KeyScript> script = ParseScriptFile(text, "game.keys", error);
  EXPECT_TRUE(script.has_value()) << error;
  return script.value_or(KeyScript{});
}

TEST(KeyScriptFile, ARecordingChecksItsFormatAndItsClosingLine) {
  const std::string recording = ARecording(kFacts, kInput);
  EXPECT_TRUE(recording.starts_with("# A game of zuba, recorded: zuba --keys=@FILE plays it again on a machine with "
                                    "the same facts.\n#!format 1\n#!program zuba\n"))
      << recording;
  // Its closing line counts the lines of input and gives the FNV-1a checksum of every byte before it.
  const std::string closing = recording.substr(recording.rfind("#!end"));
  // The 17 characters are the 8 of "#!end 5 ", 8 of checksum and the newline.
  EXPECT_TRUE(closing.starts_with("#!end 5 ") && closing.size() == 17 && closing.ends_with("\n")) << closing;
  EXPECT_EQ(Checksum(""), 0x811c9dc5u);
  EXPECT_EQ(Checksum("a"), 0xe40c292cu);
  // The second argument is the checksum so far, so a text can be summed in pieces.
  EXPECT_EQ(Checksum("bc", Checksum("a")), Checksum("abc"));
  const KeyScript whole = Parsed(recording);
  EXPECT_EQ(whole.recording, Recording::whole) << whole.damage;
  EXPECT_EQ(whole.keys.size(), 3u);
  EXPECT_EQ(whole.sticks.size(), 2u);
  EXPECT_EQ(whole.quitUs, 12'000 * kMs);
  EXPECT_EQ(whole.recordedWith.size(), kRecordedFacts.size());

  // Changes the first match and leaves the closing line as it was, unless that is what is changed.
  // The text must be present: replace throws when find gives npos.
  const auto replaced = [&recording](std::string_view from, std::string_view to) {
    std::string changed = recording;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  const std::string mismatch =
      "the recording's closing line does not match the lines before it, which were changed after it was recorded";
  struct Case {
    std::string what;
    std::string text;
    std::string damage;
  };
  for (const Case& c : std::vector<Case>{
           {"a time changed", replaced("@9736.779 UP", "@9736.778 UP"), mismatch},
           {"a line taken out", replaced("#!switches /speaker\n", ""), mismatch},
           {"a line put in", replaced("@5900 LEFT\n", "@5900 LEFT\n@6000 DOWN\n"), mismatch},
           {"the closing line changed", replaced("#!end 5 ", "#!end 4 "), mismatch},
           {"ends of lines of another system", replaced("@500 ENTER\n", "@500 ENTER\r\n"), mismatch},
           {"a line after the closing line", recording + "@13000 ESC\n",
            "the recording goes on after its closing line"},
           {"a part of a line after it", recording + "@13", "the recording goes on after its closing line"},
           {"a format of a later version", replaced("#!format 1", "#!format 2"),
            "it is a recording of format '2', which this version does not read (its own is 1)"},
           {"its closing line made again without a fact", ARecording(std::string(kFacts).substr(15), kInput),
            "the recording does not tell its #!program"},
           {"its closing line made again over a time that goes back",
            ARecording(kFacts, "@500 ENTER\n@9736.779 UP\n@5900 LEFT\n"),
            "the time of line 13 of the recording is earlier than the time before it, which no recording has"},
       }) {
    SCOPED_TRACE(c.what);
    const KeyScript damaged = Parsed(c.text);
    EXPECT_EQ(damaged.recording, Recording::damaged);
    EXPECT_EQ(damaged.damage, c.damage);
  }
}

// Cut at any byte after its header, by a crash or a kill, a recording is its whole lines: never another game.
TEST(KeyScriptFile, ARecordingCutShortIsItsWholeLinesAndNothingElse) {
  const std::string recording = ARecording(kFacts, kInput);
  const size_t input = recording.find("@500");
  // Starts where the input does, so the facts are complete in each cut, and stops one byte short
  // of the full recording.
  for (size_t length = input; length < recording.size(); ++length) {
    const std::string cut = recording.substr(0, length);
    SCOPED_TRACE(cut.substr(input));
    const KeyScript script = Parsed(cut);
    EXPECT_EQ(script.recording, Recording::cut) << script.damage;
    // The expected game is the input up to the last newline of the cut. A partial line has to go
    // because it may still read as valid: JX=-0.5 cut to JX=-0 would be another position. A cut
    // right at the start of the input leaves an empty input, and one inside the closing line keeps
    // all five lines.
    const KeyScript whole = Parsed(ARecording(kFacts, recording.substr(input, cut.rfind('\n') + 1 - input)));
    EXPECT_EQ(script.keys, whole.keys);
    EXPECT_EQ(script.sticks, whole.sticks);
    EXPECT_EQ(script.quitUs, whole.quitUs);
  }
}

TEST(KeyScriptFile, AScriptWithoutAFormatIsTakenAsItIsWritten) {
  // Without a #!format line nothing is checked: no facts gives none, facts alone give unchecked.
  // Times that go back are then accepted.
  EXPECT_EQ(Parsed("@500 ENTER\n@100 ESC\n").recording, Recording::none);
  // Made before recordings checked themselves: a line of it may be gone, a time may go back.
  const KeyScript earlier = Parsed("#!program zuba\n#!machine vga\n@500 ENTER\n@100 ESC\n");
  EXPECT_EQ(earlier.recording, Recording::unchecked);
  EXPECT_EQ(earlier.keys.size(), 2u);
}

TEST(KeyScriptFile, OnlyARegularFileIsRead) {
  const test::ScratchDir dir;
  // A plain open of a FIFO for reading waits for a writer, so a reader that did not look at the
  // file's type first could hang here.
  ASSERT_EQ(mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(ReadKeyScript(dir.Path() / "fifo", error).has_value());
  EXPECT_TRUE(error.ends_with(": not a regular file")) << error;
  EXPECT_FALSE(ReadKeyScript(dir.Path(), error).has_value());
  EXPECT_TRUE(error.ends_with(": not a regular file")) << error;
  EXPECT_FALSE(ReadKeyScript(dir.Path() / "none", error).has_value());
  EXPECT_TRUE(error.ends_with(": No such file or directory")) << error;
}

}  // namespace
}  // namespace host
