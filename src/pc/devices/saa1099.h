#pragma once

#include <array>
#include <cstdint>

namespace pc {

// One Philips SAA1099 sound generator: six square-wave channels with a 4-bit amplitude for each side, two noise
// generators (one for channels 0-2, one for 3-5) and two envelope generators (on channels 2 and 5). It is
// write-only: an address port selects a register, a data port writes it.
//
// The chip lives in the cycles of its own clock. Its output is a level that changes only at a cycle where a
// generator steps; `Run` walks those cycles and tells a sink every level it reaches, and a register write changes
// it at once, at the cycle the chip has been run to.
class Saa1099 {
 public:
  // The output of both sides, in steps of one amplitude unit: a channel at amplitude 15 with its square wave high
  // gives kChannelFull.
  struct Output {
    int32_t left = 0;
    int32_t right = 0;
    bool operator==(const Output&) const = default;
  };
  static constexpr int32_t kChannelFull = 15 * 16 * 2;

  class Sink {
   public:
    virtual void Step(uint64_t cycle, Output output) = 0;

   protected:
    ~Sink() = default;
  };

  // The cycle the chip has been run to.
  uint64_t Now() const { return now_; }
  Output Level() const { return level_; }

  // Runs the generators up to (not including) `cycle`, telling `sink` the output after every cycle where one
  // stepped. While the output cannot change, the generators only move on.
  void Run(uint64_t cycle, Sink& sink);
  // Moves the generators on to `cycle` as Run does, for nobody.
  void Skip(uint64_t cycle);

  void Select(uint8_t value);  // the address port
  void Write(uint8_t value);   // the data port

 private:
  struct Tone {
    uint8_t amplitude = 0;  // left in the low nibble, right in the high
    uint8_t frequency = 0;
    uint8_t octave = 0;
    bool high = false;
    uint64_t next = HalfPeriod(0, 0);  // the cycle of its next edge
  };
  struct Noise {
    uint8_t rate = 0;  // 0-2: a shift every 256 << rate cycles; 3: at every edge of the group's first channel
    uint32_t shifter = 1;
  };
  struct Envelope {
    uint8_t control = 0;  // the register as written
    uint8_t step = 0;     // 0 to 63; after 63 the last 32 steps repeat
  };

  // The cycles from one edge of a channel's square wave to the next.
  static constexpr uint64_t HalfPeriod(uint8_t frequency, uint8_t octave) {
    return static_cast<uint64_t>(511 - frequency) << (8 - octave);
  }
  static int32_t EnvelopeLevel(uint8_t shape, uint8_t step);

  void Edge(int channel, uint64_t edges);
  void AdvanceEnvelope(int generator, uint64_t steps);
  static void Shift(Noise& noise, uint64_t shifts);
  // Whether the output is 0 whatever the generators do, so that they can move on without being watched.
  bool Silent() const;
  bool NoiseHeard(int generator) const;
  // The multiplier of a channel's amplitude from its envelope: 0 to 15 while one drives it, else 16.
  std::array<int32_t, 2> EnvelopeFactor(int channel) const;
  // What a channel adds to the output now.
  Output Contribution(int channel) const;
  // Brings the output up to date after a channel, the three channels of a group, or anything changed.
  void Update(int channel);
  void UpdateGroup(int generator);
  void UpdateAll();

  std::array<Tone, 6> tones_;
  std::array<Noise, 2> noises_;
  std::array<Envelope, 2> envelopes_;
  uint8_t toneEnable_ = 0;
  uint8_t noiseEnable_ = 0;
  bool soundEnable_ = false;
  uint8_t selected_ = 0;
  uint64_t now_ = 0;
  std::array<Output, 6> contributions_{};
  Output level_;  // the sum of the contributions
};

}  // namespace pc
