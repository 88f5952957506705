/*
 * Checks which palette entry or escape parameter stands for an RGB colour in each colour mode, and
 * how the mode follows from the terminal's two descriptions or an option's name. The CGA tests
 * pair one shared colour table with expected values by index, so both must keep the same order.
 */
#include "host/terminal/colors.h"

#include <gtest/gtest.h>

#include <array>

namespace host {
namespace {

// The sixteen colours of the CGA as the game's palette has them.
constexpr std::array<uint32_t, 16> kCga{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

TEST(Colors, TheCgaColoursGetTheirOwnPlacesInTheCubeAndTheGreyRamp) {
  // 0xAA is nearest the cube's 175 (level 3), 0x55 its 95 (level 1); the greys go to the ramp where it is
  // nearer (8 + 10 n: 88 for 0x55, 168 for 0xAA).
  constexpr std::array<uint8_t, 16> expected{16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  // A cube entry is 16 + 36 r + 6 g + b: brown, 0xAA5500, has levels 3, 1 and 0, giving 130. The
  // ramp starts at 232, so 168, its step 16, is 248.
  for (size_t colour = 0; colour < kCga.size(); ++colour) {
    EXPECT_EQ(Nearest256(kCga[colour]), expected[colour]) << colour;
  }
}

// Terminal themes may redefine entries 0 to 15, so their colours can't be relied on. The step
// changes all three channels and samples 254 values.
TEST(Colors, The256PaletteIsNeverAskedForItsThemedColours) {
  for (uint32_t rgb = 0; rgb <= 0xFFFFFF; rgb += 0x010305) EXPECT_GE(Nearest256(rgb), 16) << std::hex << rgb;
}

TEST(Colors, TheCgaColoursMapToTheStandardSixteenInAnsiOrder) {
  // ANSI numbers red 1 and blue 4 where the CGA numbers blue 1 and red 4; brown is ANSI's dark yellow.
  constexpr std::array<uint8_t, 16> expected{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (size_t colour = 0; colour < kCga.size(); ++colour) {
    EXPECT_EQ(Nearest16(kCga[colour]), expected[colour]) << colour;
  }
  // Values in between go to the nearest: 0xC0 is 22 from 0xAA but 63 from 0xFF, hence dark red.
  EXPECT_EQ(Nearest16(0x101010), 0);
  EXPECT_EQ(Nearest16(0xEEEEEE), 15);
  EXPECT_EQ(Nearest16(0xC00000), 1);
}

TEST(Colors, EachModeSelectsItsColoursWithItsOwnParameters) {
  struct Case {
    ColorMode mode;
    uint32_t rgb;
    std::string foreground;
    std::string background;
  };
  for (const Case& c : std::vector<Case>{
           {ColorMode::truecolor, 0xAA5500, "38;2;170;85;0", "48;2;170;85;0"},
           {ColorMode::palette256, 0xAA5500, "38;5;130", "48;5;130"},
           {ColorMode::palette16, 0xAA5500, "33", "43"},
           {ColorMode::palette16, 0x000000, "30", "40"},
           {ColorMode::palette16, 0x5555FF, "94", "104"},
           {ColorMode::palette16, 0xFFFFFF, "97", "107"},
       }) {
    std::string foreground;
    std::string background;
    // Only the parameters are appended, without ESC [ or the final m. Bright colours count from
    // 90, or 100 for a background: 0x5555FF is number 12, so 94 and 104.
    AppendForeground(c.mode, TerminalColor(c.mode, c.rgb), foreground);
    AppendBackground(c.mode, TerminalColor(c.mode, c.rgb), background);
    EXPECT_EQ(foreground, c.foreground);
    EXPECT_EQ(background, c.background);
  }
}

// A colorterm of truecolor or 24bit wins over the name in term; an empty one, or yes, leaves the
// name to decide.
TEST(Colors, TheModeIsWhatTheTerminalSaysItOffers) {
  struct Case {
    std::string_view colorterm;
    std::string_view term;
    ColorMode mode;
  };
  for (const Case& c : std::vector<Case>{
           {"truecolor", "xterm-256color", ColorMode::truecolor},
           {"24bit", "xterm", ColorMode::truecolor},
           {"", "xterm-direct", ColorMode::truecolor},
           {"", "xterm-256color", ColorMode::palette256},
           {"", "tmux-256color", ColorMode::palette256},
           {"yes", "screen-256color", ColorMode::palette256},
           {"", "xterm", ColorMode::palette16},
           {"", "linux", ColorMode::palette16},
           {"", "", ColorMode::palette16},
       }) {
    EXPECT_EQ(DetectColorMode(c.colorterm, c.term), c.mode) << c.colorterm << " " << c.term;
  }
}

TEST(Colors, TheModesHaveTheirOptionNames) {
  EXPECT_EQ(ColorModeNamed("truecolor"), ColorMode::truecolor);
  EXPECT_EQ(ColorModeNamed("256"), ColorMode::palette256);
  EXPECT_EQ(ColorModeNamed("16"), ColorMode::palette16);
  for (const std::string_view wrong : {"", "8", "TrueColor", "24bit", "256color"}) {
    EXPECT_EQ(ColorModeNamed(wrong), std::nullopt) << wrong;
  }
}

}  // namespace
}  // namespace host
