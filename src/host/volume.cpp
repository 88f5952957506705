/*
 * Scales stereo frames by a gain that follows the volume keys. TakeKey changes only the level and
 * the mute; Apply works out the gain they call for once a call and moves `gain_` toward it frame
 * by frame, carrying an unfinished glide into the next call.
 */
#include "host/volume.h"

#include <algorithm>
#include <array>

namespace host {
namespace {

enum class Turn { up, down, mute };

struct VolumeKey {
  char character;
  Turn turn;
};

constexpr std::array<VolumeKey, 4> kVolumeKeys{{
    {'+', Turn::up},
    {'=', Turn::up},
    {'-', Turn::down},
    {'*', Turn::mute},
}};

constexpr float kGlidePerFrame = 1.0F / Volume::kGlideFrames;

}  // namespace

// Gain() reads `level_` and `muted_`, so both must stay declared before `gain_`.
Volume::Volume(int level) : level_(std::clamp(level, 0, kLoudest)), gain_(Gain()) {}

float Volume::Gain() const {
  if (muted_) return 0;
  const float share = float(level_) / kLoudest;
  return share * share;
}

bool Volume::TakeKey(uint16_t key) {
  // A key that types a character has it in its low byte.
  const auto named = std::find_if(kVolumeKeys.begin(), kVolumeKeys.end(), [key](const VolumeKey& volumeKey) {
    return uint8_t(volumeKey.character) == (key & 0xFF);
  });
  if (named == kVolumeKeys.end()) return false;
  switch (named->turn) {
    case Turn::up:
      // To the next multiple of the step.
      level_ = std::min(kLoudest, (level_ / kStep + 1) * kStep);
      muted_ = false;
      break;
    case Turn::down:
      // Rounds up before stepping down: 45 and 50 both go to 40, and 0 stays 0.
      level_ = std::max(0, ((level_ + kStep - 1) / kStep - 1) * kStep);
      muted_ = false;
      break;
    case Turn::mute:
      muted_ = !muted_;
      break;
  }
  return true;
}

std::span<const pc::StereoFrame> Volume::Apply(std::span<const pc::StereoFrame> frames) {
  const float target = Gain();
  if (gain_ == 1 && target == 1) return frames;
  out_.resize(frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    // Within one step of the target the clamp lands on it exactly, which the comparison with 1
    // above needs.
    gain_ = std::clamp(target, gain_ - kGlidePerFrame, gain_ + kGlidePerFrame);
    out_[i] = {frames[i].left * gain_, frames[i].right * gain_};
  }
  return out_;
}

}  // namespace host
