#pragma once

#include <cstdint>
#include <optional>

#include "pc/devices/band_limited_steps.h"
#include "pc/devices/system_control_port.h"
#include "pc/mixer.h"
#include "pc/pit.h"

namespace pc {

// The PC speaker: it sounds the timer's channel 2, let through by bit 1 of port 61h, whose bit 0 gates the
// channel. Every change of its level is a band-limited step, so that high notes do not fold back into whistles,
// and a DC blocker brings the cone back to rest, so silence is 0 whatever level the port holds it at.
class PcSpeaker final : public SoundSource {
 public:
  // The speaker watches the timer and the port, and renders before either changes.
  PcSpeaker(Pit& pit, SystemControlPort& controlPort, Mixer& mixer);
  PcSpeaker(const PcSpeaker&) = delete;
  PcSpeaker& operator=(const PcSpeaker&) = delete;

  void RenderUntil(uint64_t us) override;

 private:
  // The level while it holds until a write changes it: the port shuts the speaker off, or the wave is too fast
  // for the cone to follow.
  std::optional<float> HeldLevel() const;
  // What the port and the timer push the cone to now.
  float Level() const;

  Pit& pit_;
  SystemControlPort& controlPort_;
  Mixer& mixer_;
  BandLimitedSteps<1> steps_;
};

}  // namespace pc
