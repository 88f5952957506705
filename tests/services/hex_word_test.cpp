/*
 * Checks that HexWord turns a 16-bit value into four upper-case hexadecimal digits, padded with
 * zeros on the left, so that 0x000F gives "000F".
 */
#include "services/hex_word.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace test {
namespace {

TEST(HexWord, FourUpperCaseDigitsWithLeadingZeros) {
  struct Case {
    uint16_t value;
    const char* text;
  };
  constexpr Case CASES[] = {
      {0x0000, "0000"}, {0xFFFF, "FFFF"}, {0x0220, "0220"}, {0x0388, "0388"}, {0x00C0, "00C0"},
      {0x000F, "000F"}, {0xF000, "F000"}, {0x1234, "1234"}, {0xABCD, "ABCD"},
  };
  for (const Case& c : CASES) EXPECT_EQ(HexWord(c.value), c.text) << "value " << c.value;
}

}  // namespace
}  // namespace test
