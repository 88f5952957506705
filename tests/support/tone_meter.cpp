/*
 * Turns what a machine sounds into numbers that a test can compare. SoundRecording gathers stereo
 * frames with each Take, Between picks a stretch of them by emulated time, and Left or Right
 * reduces that to the single channel the measures work on. Spectrum windows its samples once, when
 * it is built; its queries then rest on Power, which runs through the whole windowed stretch again
 * for each frequency.
 */
#include "support/tone_meter.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace test {

double ZeroCrossingFrequency(std::span<const float> samples, uint32_t rate) {
  if (samples.size() < 2) return 0;
  const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
  double first = -1, last = -1;
  int crossings = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const double a = samples[i - 1] - mean;
    const double b = samples[i] - mean;
    if (a < 0 && b >= 0) {
      // The crossing is placed on the straight line between the two samples: from a = -1 to b = 3
      // it lies 0.25 of a sample after the first. The divisor is never 0, because a is below 0 and
      // b is not.
      const double at = static_cast<double>(i - 1) + a / (a - b);
      if (crossings == 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2 || last <= first) return 0;
  // The crossings enclose one period fewer than their number: 3 of them over 200 samples at a rate
  // of 8000 give 80 Hz.
  return (crossings - 1) * static_cast<double>(rate) / (last - first);
}

double Rms(std::span<const float> samples) {
  if (samples.empty()) return 0;
  const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
  double sum = 0;
  for (const float sample : samples) sum += (sample - mean) * (sample - mean);
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

double Peak(std::span<const float> samples) {
  double peak = 0;
  for (const float sample : samples) peak = std::max(peak, std::abs(static_cast<double>(sample)));
  return peak;
}

// Needs at least two samples, since the last index is a divisor in the window. The RMS is of the
// samples before the window, which PowerShare relies on.
Spectrum::Spectrum(std::span<const float> samples)
    : rms_(Rms(samples)), bin_(pc::Mixer::kSampleRate / static_cast<double>(samples.size())) {
  const double last = static_cast<double>(samples.size() - 1);
  for (size_t i = 0; i < samples.size(); ++i) {
    const double window = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / last);
    windowed_.push_back(samples[i] * window);
    windowSum_ += window;
  }
}

double Spectrum::Power(double frequency) const {
  const double coefficient = 2 * std::cos(2 * M_PI * frequency / pc::Mixer::kSampleRate);
  double s1 = 0, s2 = 0;
  for (const double x : windowed_) {
    const double s = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

double Spectrum::Amplitude(double frequency) const {
  // A sine of amplitude A sums to A / 2 times the window's sum at its own frequency.
  return 2 * std::sqrt(Power(frequency)) / windowSum_;
}

double Spectrum::PowerShare(double frequency) const {
  // A sine's power is half its amplitude squared.
  const double amplitude = Amplitude(frequency);
  return rms_ > 0 ? amplitude * amplitude / 2 / (rms_ * rms_) : 0;
}

// Quarter-bin steps count neighbouring power several times over, so the sum serves to compare
// bands of one Spectrum, not as an absolute power.
double Spectrum::BandPower(double low, double high) const {
  double sum = 0;
  for (double f = low; f <= high; f += bin_ / 4) sum += Power(f);
  return sum;
}

double Spectrum::Partial(double low, double high) const {
  double strongest = low, most = -1;
  for (double f = low; f <= high; f += bin_) {
    if (const double p = Power(f); p > most) {
      most = p;
      strongest = f;
    }
  }
  double centre = strongest;
  for (int pass = 0; pass < 2; ++pass) {
    // The first pass may start on a sideband; the second centres the band on the first one's
    // result. At 440 Hz the band reaches 20.8 Hz to each side, so the answer can fall slightly
    // outside low and high.
    const double spread = 0.02 * centre + 12;
    double sum = 0, weighted = 0;
    for (double f = centre - spread; f <= centre + spread; f += bin_ / 4) {
      const double p = Power(f);
      sum += p;
      weighted += p * f;
    }
    centre = weighted / sum;
  }
  return centre;
}

double LargestStep(std::span<const float> samples) {
  double largest = 0;
  for (size_t i = 1; i < samples.size(); ++i) {
    largest = std::max(largest, std::abs(static_cast<double>(samples[i]) - samples[i - 1]));
  }
  return largest;
}

std::vector<float> Left(std::span<const pc::StereoFrame> frames) {
  std::vector<float> left;
  for (const pc::StereoFrame& frame : frames) left.push_back(frame.left);
  return left;
}

std::vector<float> Right(std::span<const pc::StereoFrame> frames) {
  std::vector<float> right;
  for (const pc::StereoFrame& frame : frames) right.push_back(frame.right);
  return right;
}

SoundRecording::SoundRecording(pc::Machine& machine) : firstFrame(machine.mixer().Taken()), machine_(machine) {
  machine.mixer().SetListening(true);
}

void SoundRecording::Take() {
  machine_.TakeSound(
      [this](std::span<const pc::StereoFrame> taken) { frames.insert(frames.end(), taken.begin(), taken.end()); });
}

std::span<const pc::StereoFrame> SoundRecording::Between(uint64_t fromUs, uint64_t toUs) const {
  // Taking the larger value before subtracting keeps the unsigned result from wrapping when the
  // stretch starts before the recording: with firstFrame 100, frame 90 becomes index 0. The span
  // returned points into frames, so a later Take can invalidate it.
  const uint64_t from = std::max(pc::Mixer::FrameAt(fromUs), firstFrame) - firstFrame;
  const uint64_t to = std::min<uint64_t>(pc::Mixer::FrameAt(toUs) - firstFrame, frames.size());
  if (from >= to) return {};
  return std::span<const pc::StereoFrame>(frames).subspan(from, to - from);
}

}  // namespace test
