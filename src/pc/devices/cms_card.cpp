#include "pc/devices/cms_card.h"

namespace pc {
namespace {

// The coupling capacitors' corner, below anything the chips play.
constexpr double kCornerHz = 7.6;
// A channel at amplitude 15 swings 0.4, which sounds at an RMS of 0.2 once its DC is gone.
constexpr float kUnit = 0.4F / static_cast<float>(Saa1099::kChannelFull);

BandLimitedSteps<2>::Level LevelOf(Saa1099::Output output) {
  return {static_cast<float>(output.left) * kUnit, static_cast<float>(output.right) * kUnit};
}

}  // namespace

CmsCard::Chip::Chip(Mixer& mixer) : frames(mixer, kCornerHz) {}

void CmsCard::Chip::Step(uint64_t cycle, Saa1099::Output output) {
  frames.Step(FrameMoment::OfTick(cycle, kClockHz, Mixer::kSampleRate), LevelOf(output));
}

CmsCard::CmsCard(const Clock& clock, Mixer& mixer, uint16_t base)
    : clock_(clock), mixer_(mixer), base_(base), chips_{Chip(mixer), Chip(mixer)} {}

uint64_t CmsCard::CycleAt(uint64_t us) {
  // us * kClockHz / 1000000 rounded up, in two parts so that the product never overflows.
  return us / 1'000'000 * kClockHz + (us % 1'000'000 * kClockHz + 999'999) / 1'000'000;
}

uint8_t CmsCard::In(uint16_t port) {
  switch (port - base_) {
    case 0x4:
    case 0x5:
      return 0x7F;
    case 0xA:
    case 0xB:
      return latches_[port - base_ - 0xA];
    default:
      return 0xFF;
  }
}

void CmsCard::Out(uint16_t port, uint8_t value) {
  const int offset = port - base_;
  if (offset == 0x6 || offset == 0x7) {
    latches_[offset - 0x6] = value;
    return;
  }
  if (offset > 0x3) return;
  RenderUntil(clock_.Now());
  Chip& chip = chips_[offset / 2];
  if (offset % 2 == 0) {
    chip.saa.Write(value);
  } else {
    chip.saa.Select(value);
  }
  // A write changes the level at once, at its own moment.
  chip.Step(chip.saa.Now(), chip.saa.Level());
}

void CmsCard::RenderUntil(uint64_t us) {
  const uint64_t cycle = CycleAt(us);
  const uint64_t frame = Mixer::FrameAt(us);
  for (Chip& chip : chips_) {
    if (!mixer_.Listening()) {
      chip.saa.Skip(cycle);
      chip.frames.Restart(frame, LevelOf(chip.saa.Level()));
      continue;
    }
    chip.saa.Run(cycle, chip);
    chip.frames.Render(frame);
  }
}

}  // namespace pc
