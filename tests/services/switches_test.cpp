/*
 * Checks the lookup of command-line switches and the mapping of letter case. The lookup test boots
 * a machine afresh for each row of its table, with that row's command tail, and asks HasSwitch
 * from inside the running program. The mapping tests need no machine and call their functions
 * directly on byte strings.
 */
#include "services/switches.h"

#include <gtest/gtest.h>

#include <string>

#include "support/machine_fixture.h"

namespace test {
namespace {

class SwitchesTest : public MachineTest {};

TEST_F(SwitchesTest, HasSwitchMatchesWholeParametersInAnyCaseAndPosition) {
  struct Case {
    const char* tail;
    const char* text;
    bool found;
  };
  constexpr Case CASES[] = {
      {"/JOY", "/joy", true},
      {"/speaker /Joy /debug", "/joy", true},
      {"/debug /joy", "/JOY", true},
      {"   /safe   ", "/safe", true},
      {"/cms:240", "/CMS:240", true},
      {"/?", "/?", true},
      {"/joy2", "/joy", false},
      {"-joy", "/joy", false},
      {"joy", "/joy", false},
      {"/jo", "/joy", false},
      {"/cms:240", "/cms", false},
      {"/joy/safe", "/joy", false},
      {"", "/joy", false},
      {"", "", false},
      {"/\x84", "/\x8E", false},  // no letter case above 127
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(std::string("command tail \"") + c.tail + "\", switch \"" + c.text + "\"");
    pc::MachineOptions options;
    options.commandTail = c.tail;
    Boot(options);
    // Starts as the wrong answer, so a Run that never reaches the lookup fails the row.
    bool found = !c.found;
    Run([&] { found = HasSwitch(c.text); });
    EXPECT_EQ(found, c.found);
  }
}

TEST(CaseMapping, OnlyTheAsciiLettersChange) {
  struct Case {
    std::string text;
    std::string upper;
    std::string lower;
  };
  // The row with a zero byte gives its length, since a std::string made from the bare literal
  // would end at the q.
  const Case CASES[] = {
      {"a1z{", "A1Z{", "a1z{"},  // the brace sits just above z
      {"ABC[", "ABC[", "abc["},  // the bracket just above Z
      {"`@", "`@", "`@"},        // and these just below a and A
      {"/Joy", "/JOY", "/joy"},
      {"\x84\xE4\x8E", "\x84\xE4\x8E", "\x84\xE4\x8E"},
      {std::string("q\0Q", 3), std::string("Q\0Q", 3), std::string("q\0q", 3)},
      {"", "", ""},
  };
  for (const Case& c : CASES) {
    EXPECT_EQ(UpperCase(c.text), c.upper) << c.text;
    EXPECT_EQ(LowerCase(c.text), c.lower) << c.text;
  }
}

TEST(CaseMapping, MapCharRangeWrapsModulo256) {
  struct Case {
    std::string text;
    uint8_t low;
    uint8_t high;
    uint8_t addend;
    std::string mapped;
  };
  // Sums keep their low eight bits: 0xFF + 0x20 = 0x11F gives 0x1F. Both ends belong to the range,
  // so 'b' to 'b' changes the b.
  const Case CASES[] = {
      {"\xF0\xFF\x10", 0xF0, 0xFF, 0x20, "\x10\x1F\x10"},
      {"abc", 'b', 'b', 0x01, "acc"},
      {"abc", 'c', 'a', 0x01, "abc"},  // an empty range changes nothing
      {"\x7F\x80", 0x80, 0xFF, 0x80, std::string("\x7F\x00", 2)},
  };
  for (const Case& c : CASES) {
    EXPECT_EQ(MapCharRange(c.text, c.low, c.high, c.addend), c.mapped) << c.text;
  }
}

}  // namespace
}  // namespace test
