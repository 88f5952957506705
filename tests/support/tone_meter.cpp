#include "support/tone_meter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
      const double at = static_cast<double>(i - 1) + a / (a - b);
      if (crossings == 0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2 || last <= first) return 0;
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
  const uint64_t from = std::max(pc::Mixer::FrameAt(fromUs), firstFrame) - firstFrame;
  const uint64_t to = std::min<uint64_t>(pc::Mixer::FrameAt(toUs) - firstFrame, frames.size());
  if (from >= to) return {};
  return std::span<const pc::StereoFrame>(frames).subspan(from, to - from);
}

}  // namespace test
