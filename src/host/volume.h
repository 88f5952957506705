#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/mixer.h"

namespace host {

// The volume the player turns the sound to, of every output alike: 0 to 100, where 100 is the sound as the
// machine's mix makes it, the loudest it is without clipping. The level goes into the samples squared, which a
// listener hears as about even steps. The volume keys turn it up or down a step at a time or mute it, wherever the
// game is shown; a change glides over a few milliseconds, so that it does not click.
class Volume {
 public:
  static constexpr int kLoudest = 100;
  static constexpr int kStep = 10;
  // How long a change takes to glide from the one gain to the other, from silence to full at the most.
  static constexpr size_t kGlideFrames = 5 * pc::Mixer::kSampleRate / 1000;

  explicit Volume(int level = kLoudest);

  int Level() const { return level_; }
  bool Muted() const { return muted_; }

  // Answers whether `key` (a BIOS keyboard word) is one of the volume keys, and does what it says: + (or =, the
  // same key without Shift on many keyboards) is a step up, - a step down, * mutes the sound or lets it sound
  // again. A step up or down lets a muted sound sound again at the new level.
  bool TakeKey(uint16_t key);

  // `frames` at the volume. The answer holds until the next call.
  std::span<const pc::StereoFrame> Apply(std::span<const pc::StereoFrame> frames);

 private:
  // The gain the samples glide to.
  float Gain() const;

  int level_;
  bool muted_ = false;
  float gain_;  // where the glide has come to
  std::vector<pc::StereoFrame> out_;
};

}  // namespace host
