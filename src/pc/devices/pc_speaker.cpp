#include "pc/devices/pc_speaker.h"

namespace pc {
namespace {

constexpr float kHigh = 0.4F;  // the level of the cone pushed out: a square wave measures 0.2 RMS
// The DC blocker's corner, where a small speaker gives up anyway.
constexpr double kCornerHz = 38;
// A wave with a shorter period, above 24 kHz, is more than the cone can follow: it sits at the wave's mean.
constexpr uint32_t kUltrasonic = 50;

// Where a PIT clock falls among the frames: 48000 frames a second of 3579545 / 3 clocks.
FrameMoment MomentOf(uint64_t clock) { return FrameMoment::OfTick(clock, 3'579'545, 144'000); }

}  // namespace

PcSpeaker::PcSpeaker(Pit& pit, SystemControlPort& controlPort, Mixer& mixer)
    : pit_(pit), controlPort_(controlPort), mixer_(mixer), steps_(mixer, kCornerHz) {
  pit.WatchChannel2(*this);
  controlPort.Watch(*this);
}

void PcSpeaker::RenderUntil(uint64_t us) {
  // The port tells its watchers before it changes, so a new gate is found at the next render; it came at the
  // end of the last one, which is where the channel has run to.
  if (controlPort_.Gate() != pit_.Channel2Gate()) pit_.SetChannel2Gate(controlPort_.Gate(), pit_.Channel2Output().at);
  const uint64_t end = Mixer::FrameAt(us);
  const uint64_t target = Pit::ClocksAt(us);
  if (!mixer_.Listening()) {
    pit_.RunChannel2(target);
    steps_.Restart(end, {Level()});
    return;
  }
  for (;;) {
    // The channel has run to no earlier than the last render's end, so the step reaches no finished frame.
    steps_.Step(MomentOf(pit_.Channel2Output().at), {Level()});
    const uint64_t change = pit_.Channel2Output().change;
    if (HeldLevel() || change > target) break;
    pit_.RunChannel2(change);
  }
  pit_.RunChannel2(target);
  steps_.Render(end);
}

std::optional<float> PcSpeaker::HeldLevel() const {
  if (!controlPort_.SpeakerData()) return 0.0F;
  const std::optional<Pit::Wave> wave = pit_.Channel2Wave();
  if (wave && wave->period < kUltrasonic) {
    return kHigh * static_cast<float>(wave->high) / static_cast<float>(wave->period);
  }
  return std::nullopt;
}

float PcSpeaker::Level() const { return HeldLevel().value_or(pit_.Channel2Output().high ? kHigh : 0); }

}  // namespace pc
