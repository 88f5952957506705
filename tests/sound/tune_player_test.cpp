#include "sound/tune_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/start_tune.h"
#include "sound/devices/voice_driver.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

class TunePlayerTest : public MachineTest {
 protected:
  // Plays `tune` on voice 0 step by step until it finishes (at most `limit` steps), noting after each step the
  // frequency the voice was left at. The last entry is the step that finished it.
  std::vector<uint16_t> Play(std::string_view tune, uint16_t tempo, int limit = 2000) {
    std::vector<uint16_t> heard;
    EXPECT_EQ(Run([&] {
                TunePlayer player{};
                player.Init(tune, tempo, 0, 0);
                for (int step = 0; step < limit && !player.finished; ++step) {
                  player.Step();
                  heard.push_back(VoiceFrequency(0));
                }
                EXPECT_TRUE(player.finished) << tune;
              }),
              0);
    return heard;
  }
};

TEST_F(TunePlayerTest, EachTokenTakesItsUnitsOfStepsAndTheEndTakesOneMore) {
  struct Case {
    const char* tune;
    uint16_t tempo;
    size_t steps;  // to the step that finds the end, that one included
  };
  for (const Case& c : {Case{"VF,R1", 100, 11},       // 1 for the volume, 9 for the rest, 1 for the end
                        Case{"VF,2A2", 100, 20},      // 18 steps of the note
                        Case{"2A0", 100, 2},          // a duration of 0 is one step
                        Case{"RA", 900, 11},          // a unit a step at 900; A is 10
                        Case{"Rz", 900, 36},          // z is 35
                        Case{"2A9,R9,VF", 901, 4},    // above 900 every token is one step
                        Case{"R1,,R1", 100, 20}}) {   // a stray comma takes a step of its own
    EXPECT_EQ(Play(c.tune, c.tempo).size(), c.steps) << c.tune;
  }
}

TEST_F(TunePlayerTest, ANoteSoundsItsFrequencyAndOneOutsideTheTableIsSilent) {
  struct Case {
    const char* tune;
    uint16_t frequency;
  };
  for (const Case& c : {Case{"2A1", 208}, Case{"1C1", 123}, Case{"3A1", 415}, Case{"3A#1", 440}, Case{"3Bb1", 440},
                        Case{"3A#b1", 415}, Case{"0C1", 0}, Case{"0A1", 0}, Case{"9B1", 0}, Case{"9G#1", 0}}) {
    EXPECT_EQ(Play(c.tune, 100).front(), c.frequency) << c.tune;
  }
}

TEST_F(TunePlayerTest, AVolumeTokenReappliesTheLastNoteAtItsVolume) {
  ASSERT_EQ(Run([] {
              TunePlayer player{};
              player.Init("V8,2A1,R1,V3", 900, 0, 0);
              player.Step();
              EXPECT_EQ(VoiceFrequency(0), 0) << "no note before the first";
              EXPECT_EQ(player.volume, 8);
              player.Step();
              EXPECT_EQ(VoiceFrequency(0), 208);
              player.Step();
              EXPECT_EQ(VoiceFrequency(0), 0);
              player.Step();
              EXPECT_EQ(VoiceFrequency(0), 208) << "the note again after the rest, now at volume 3";
              EXPECT_EQ(player.volume, 3);
            }),
            0);
}

TEST_F(TunePlayerTest, RewindStartsAgainSilentWithNoVolumeYet) {
  ASSERT_EQ(Run([] {
              TunePlayer player{};
              player.Init("VF,2A1", 900, 1, 0);
              player.Step();
              player.Step();
              ASSERT_EQ(VoiceFrequency(1), 208);
              player.Rewind();
              EXPECT_EQ(VoiceFrequency(1), 0);
              EXPECT_EQ(player.volume, 32);
              EXPECT_FALSE(player.finished);
            }),
            0);
}

struct Shape {
  size_t characters = 0;
  int tokens = 0;
  int notes = 0;
  int rests = 0;
  int lowest = 99;
  int highest = 0;
  bool operator==(const Shape&) const = default;
};

void PrintTo(const Shape& s, std::ostream* out) {
  *out << s.characters << " characters, " << s.tokens << " tokens, " << s.notes << " notes from " << s.lowest
       << " to " << s.highest << ", " << s.rests << " rests";
}

// The tune as a reader counts it, by its commas and letters.
Shape ShapeOf(std::string_view tune) {
  Shape shape;
  shape.characters = tune.size();
  size_t at = 0;
  while (at <= tune.size()) {
    const size_t comma = std::min(tune.find(',', at), tune.size());
    const std::string_view token = tune.substr(at, comma - at);
    ++shape.tokens;
    if (token[0] == 'R') ++shape.rests;
    if (token[0] >= '0' && token[0] <= '9') {
      ++shape.notes;
      int n = (token[0] - '0') * 12 - 3 + LETTER_OFFSETS[static_cast<size_t>(token[1] - 'A')];
      for (const char c : token.substr(2)) n += c == '#' ? 1 : c == 'b' ? -1 : 0;
      shape.lowest = std::min(shape.lowest, n);
      shape.highest = std::max(shape.highest, n);
    }
    at = comma + 1;
  }
  return shape;
}

TEST_F(TunePlayerTest, TheStartTuneHasItsTwoVoicesOfTheSameLength) {
  EXPECT_EQ(ShapeOf(START_MELODY), (Shape{203, 54, 31, 22, 23, 36}));
  EXPECT_EQ(ShapeOf(START_BASS), (Shape{99, 27, 16, 10, 11, 24}));
  // Both read their last token, a rest of 2 units, at step 559 and finish at step 577.
  for (const std::string_view tune : {START_MELODY, START_BASS}) {
    const std::vector<uint16_t> heard = Play(tune, 100);
    EXPECT_EQ(heard.size(), 578u);
    EXPECT_NE(heard[558], 0) << "the last note sounds up to the last rest";
    EXPECT_EQ(heard[559], 0);
  }
}

}  // namespace
}  // namespace test
