/*
 * Checks the volume control from key press to sample: keys change a level of 0 to 100 or mute it,
 * and the sound passed through Apply is scaled by the square of that level. The level and the mute
 * are held apart, so unmuting brings the old level back. A change made between two calls of Apply
 * is heard as a glide at the start of the second. The last test covers where the starting level
 * comes from: the settings file, then the command line over it.
 */
#include "host/volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_line.h"
#include "host/key_codes.h"
#include "host/settings_file.h"
#include "support/tone_meter.h"

namespace host {
namespace {

// A second of a tone at full scale, on both sides alike.
std::vector<pc::StereoFrame> FullScale() { return std::vector<pc::StereoFrame>(pc::Mixer::kSampleRate, {1, -1}); }

// Steps land on multiples of 10, so 35 goes up to 40 or down to 30, not to 45 or 25. Each key is a
// character with its scan code, and the keypad's + and - work although their scan codes differ
// from the main keys'.
TEST(Volume, ItsKeysTurnItAStepAtATimeAndMuteItAndNoOtherKeyIsItsOwn) {
  struct Case {
    std::string what;
    int start;
    std::vector<uint16_t> keys;
    int level;
    bool muted;
  };
  const uint16_t up = keys::Character('+', 0x0D);
  const uint16_t down = keys::Character('-', 0x0C);
  const uint16_t mute = keys::Character('*', 0x09);
  for (const Case& c : std::vector<Case>{
           {"a step down from the loudest", 100, {down}, 90, false},
           {"and up no further than the loudest", 90, {up, up}, 100, false},
           {"the keypad's keys", 50, {keys::Character('+', 0x4E), keys::Character('-', 0x4A)}, 50, false},
           {"= is + without Shift", 50, {keys::Character('=', 0x0D)}, 60, false},
           {"a level between the steps goes up to the next", 35, {up}, 40, false},
           {"or down", 35, {down}, 30, false},
           {"no lower than silence", 10, {down, down}, 0, false},
           {"* mutes", 70, {mute}, 70, true},
           {"and lets it sound again", 70, {mute, mute}, 70, false},
           {"a step lets a muted sound sound again", 70, {mute, down}, 60, false},
       }) {
    Volume volume(c.start);
    // A volume key counts as taken even where it changes nothing, as the second + does at 100.
    for (const uint16_t key : c.keys) EXPECT_TRUE(volume.TakeKey(key)) << c.what;
    EXPECT_EQ(volume.Level(), c.level) << c.what;
    EXPECT_EQ(volume.Muted(), c.muted) << c.what;
  }
  // The game's keys, and the keys it never reads but for a volume's: letters, digits and the space go into the
  // initials; an extended key has no character.
  for (const uint16_t key : {keys::Character('a', 0x1E), keys::Character('O', 0x18), keys::Character('0', 0x0B),
                             keys::Character('8', 0x09), keys::Character('_', 0x0C), keys::kSpace, keys::kEnter,
                             keys::kEscape, keys::kBackspace, keys::kTab, keys::kUp, keys::kPageDown,
                             keys::Function(10)}) {
    // A fresh volume at 50 has room to move both ways, so a key wrongly taken would show in the
    // level or the mute.
    Volume volume(50);
    EXPECT_FALSE(volume.TakeKey(key)) << std::hex << key;
    EXPECT_EQ(volume.Level(), 50);
    EXPECT_FALSE(volume.Muted());
  }
}

TEST(Volume, AtTheLoudestTheSoundIsAsTheMixMakesIt) {
  Volume volume;
  const std::vector<pc::StereoFrame> frames = {{0.5F, -0.25F}, {0.125F, 1.0F}};
  const std::span<const pc::StereoFrame> out = volume.Apply(frames);
  ASSERT_EQ(out.size(), frames.size());
  // Compared exactly, without a tolerance: at full level the samples must come through unaltered.
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(out[i].left, frames[i].left);
    EXPECT_EQ(out[i].right, frames[i].right);
  }
}

TEST(Volume, TheLevelGoesIntoTheSamplesSquaredAndAChangeGlidesToItWithoutAClick) {
  struct Case {
    std::string what;
    int start;
    std::vector<uint16_t> keys;  // pressed after the first second
    float before, after;         // the gain of a whole second before and after
  };
  // value() throws if no key types the character, so a gap in the key table fails the test here.
  const uint16_t down = keys::Typing('-').value();
  const uint16_t mute = keys::Typing('*').value();
  for (const Case& c : std::vector<Case>{
           {"half the level a quarter of the sound, from the start", 50, {}, 0.25F, 0.25F},
           {"a step down from the loudest", 100, {down}, 1.0F, 0.81F},
           {"five steps down", 100, {down, down, down, down, down}, 1.0F, 0.25F},
           {"muted", 30, {mute}, 0.09F, 0.0F},
           {"silence", 0, {}, 0.0F, 0.0F},
       }) {
    Volume volume(c.start);
    // The left side of the input is 1 throughout, so each left sample that comes out is the gain
    // itself. Level 50 gives 0.5 * 0.5 = 0.25, and level 90 gives 0.81.
    const std::vector<float> before = test::Left(volume.Apply(FullScale()));
    EXPECT_TRUE(std::all_of(before.begin(), before.end(), [&](float s) { return std::abs(s - c.before) < 1e-6; }))
        << c.what;
    // All the keys are pressed before any more sound is made, so five steps down are a single
    // glide from 1.0 to 0.25.
    for (const uint16_t key : c.keys) volume.TakeKey(key);
    const std::vector<float> after = test::Left(volume.Apply(FullScale()));
    EXPECT_NEAR(after.back(), c.after, 1e-6) << c.what;
    // From the gain it had to the new one in kGlideFrames at the most, evenly, and there it stays.
    float largest = std::abs(after.front() - c.before);
    for (size_t i = 1; i < after.size(); ++i) largest = std::max(largest, std::abs(after[i] - after[i - 1]));
    // The steepest glide allowed is the whole range, 1.0 to 0, spread over kGlideFrames. The first
    // difference spans the two calls of Apply, so a jump at the seam is caught too; the factor
    // 1.001 leaves room for float rounding.
    EXPECT_LE(largest, 1.0F / Volume::kGlideFrames * 1.001F) << c.what;
    EXPECT_NEAR(after[Volume::kGlideFrames], c.after, 1e-6) << c.what;
  }
}

TEST(Volume, TheSettingsFileSetsItAndTheCommandLineGoesOverIt) {
  const ParseResult settings = ParseSettings("volume=40\n", "/home/ann/.config/zuba/zuba.conf");
  ASSERT_EQ(settings.error, "");
  EXPECT_EQ(settings.options.volume, 40);
  const std::vector<std::string_view> arguments{"--volume=70"};
  // Parsing starts from the options the settings file gave, so 70 replaces 40.
  EXPECT_EQ(ParseCommandLine(arguments, settings.options).options.volume, 70);
  EXPECT_NE(ParseSettings("volume=loud\n", "zuba.conf").error.find("'volume=loud': the volume is 0 to 100"),
            std::string::npos);
}

}  // namespace
}  // namespace host
