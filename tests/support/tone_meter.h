#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc/machine.h"
#include "pc/mixer.h"

namespace test {

// Measures of a stretch of sound, for tests that listen.

// The pitch of a tone: the rising zero crossings about its mean, timed between samples, over the time from the
// first to the last of them. 0 when there are fewer than two.
double ZeroCrossingFrequency(std::span<const float> samples, uint32_t rate = pc::Mixer::kSampleRate);
double Rms(std::span<const float> samples);  // about the mean
double Peak(std::span<const float> samples);  // the largest distance from 0

// The spectrum of a stretch of sound under a Hann window: how strong a tone is at one frequency, and the partials
// of tones with vibrato, whose sidebands can be stronger than the partial itself.
class Spectrum {
 public:
  explicit Spectrum(std::span<const float> samples);

  double Power(double frequency) const;  // by Goertzel's recurrence
  // The amplitude of the sine at `frequency`: the window keeps the tones nearby, and their harmonics, out of it.
  double Amplitude(double frequency) const;
  // The part of the sound's power about its mean that the sine at `frequency` carries: 1 for a sine alone.
  double PowerShare(double frequency) const;
  // The power of what lies between `low` and `high` Hz.
  double BandPower(double low, double high) const;
  // The frequency of the strongest partial between `low` and `high` Hz: the centre of the power of the band that
  // its vibrato spreads it over.
  double Partial(double low, double high) const;

 private:
  std::vector<double> windowed_;
  double windowSum_ = 0;  // what a constant of 1 sums to through the window
  double rms_;
  double bin_;  // the spacing of the DFT's independent frequencies
};

// The largest step between two neighbouring samples: a click is a step larger than the tone's own.
double LargestStep(std::span<const float> samples);

// The left and the right halves of frames.
std::vector<float> Left(std::span<const pc::StereoFrame> frames);
std::vector<float> Right(std::span<const pc::StereoFrame> frames);

// Collects everything a machine sounds from now on: the mixer listens, and every Take adds to `frames`.
class SoundRecording {
 public:
  explicit SoundRecording(pc::Machine& machine);
  // Adds the machine's sound up to its present time.
  void Take();
  // The frames of emulated time [fromUs, toUs) of what was taken, counted from the machine's start.
  std::span<const pc::StereoFrame> Between(uint64_t fromUs, uint64_t toUs) const;

  std::vector<pc::StereoFrame> frames;  // from the frame that was next when the recording started
  uint64_t firstFrame = 0;

 private:
  pc::Machine& machine_;
};

}  // namespace test
