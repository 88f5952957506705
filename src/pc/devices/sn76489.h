#pragma once

#include <array>
#include <cstdint>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/devices/band_limited_steps.h"
#include "pc/devices/system_control_port.h"
#include "pc/mixer.h"
#include "pc/profile.h"

namespace pc {

// The three-voice sound chip on the board of the PCjr (a TI SN76496) and the Tandy 1000 (an NCR 8496): three
// square-wave tones and a noise channel, counted from 3.579545 MHz by 16. It is written one byte at a time, a
// latch byte `1 rrr dddd` (register r, its low four bits) or a data byte `0 x dddddd` (the upper six bits of the
// last latched tone's ten-bit divider), and cannot be read. The boards decode only the upper address lines of the
// block, so it answers at C0h and at each of its mirrors up to C7h.
//
// The PCjr's chip sounds only while the multiplexer (port 61h bits 5 and 6) has chosen it; a Tandy 1000 never
// mutes its chip. The two makes differ in what a program hears: the NCR ignores a data byte to a volume or the
// noise register where the TI takes its low bits, it resets its noise generator only when the kind of noise
// changes, and its noise taps and output differ.
//
// Every change of the chip's output is a band-limited step, so high notes do not alias, and the sum passes a
// DC blocker.
class Sn76489 : public Device, public SoundSource {
 public:
  static constexpr uint16_t kPort = 0xC0;
  static constexpr uint16_t kLastMirror = 0xC7;

  // The chip of the profile's board; it watches `controlPort` for the multiplexer.
  Sn76489(Profile profile, const Clock& clock, SystemControlPort& controlPort, Mixer& mixer);

  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t port, uint8_t value) override;
  void RenderUntil(uint64_t us) override;

 private:
  // What tells the two makes apart.
  struct Make {
    uint16_t reset;  // the noise register after a reset: its top bit, where the feedback goes in
    uint16_t first;  // the two bits whose XOR is the feedback of white noise; periodic noise feeds back the first
    uint16_t second;
    bool inverted;  // the feedback is the XNOR of the two bits instead, and the output bit is inverted
    bool ignoresDataToControls;  // a data byte to a volume or the noise register changes nothing
    bool resetsOnEveryNoiseWrite;  // or only on a change of the kind of noise
  };
  struct Tone {
    uint16_t divider = 0;  // ten bits; 0 counts as 1024
    uint8_t attenuation = 15;
    bool high = false;  // the flip-flop
    uint64_t next = 0;  // the tick at which the flip-flop turns next
  };
  static const Make& MakeOf(Profile profile);
  static uint32_t Period(const Tone& tone);
  // A tone too high to hear (and beyond the mixer's rate) sounds as its average, with no edges to render.
  static bool Ultrasonic(const Tone& tone);
  uint32_t NoisePeriod() const;
  bool Heard() const;
  int32_t Level() const;  // what the channels put out together, in units of the volume table
  bool NoiseOutput() const;

  void Write(uint8_t value);
  void ShiftNoise();
  // Brings an ultrasonic tone's flip-flop up to `tick`, before its divider changes.
  static void CatchUp(Tone& tone, uint64_t tick);
  // The output moves to the channels' present level at moment `at`.
  void Step(FrameMoment at);

  const Clock& clock_;
  const SystemControlPort& controlPort_;
  const bool followsMultiplexer_;
  const Make& make_;

  std::array<Tone, 3> tones_;
  uint8_t latched_ = 0;  // the register of the last latch byte
  uint8_t noiseControl_ = 0;
  uint8_t noiseAttenuation_ = 15;
  uint16_t noise_;
  uint64_t noiseNext_ = 0;  // the tick of the next shift

  uint64_t now_;  // emulated time rendered up to
  bool heard_;
  BandLimitedSteps<1> steps_;
};

}  // namespace pc
