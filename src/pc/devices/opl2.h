#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/devices/band_limited_steps.h"
#include "pc/mixer.h"

class CNemuopl;

namespace pc {

// The Adlib's YM3812 (OPL2). Its base port takes a register number and reads the status, the port after it
// takes the register's value and reads FFh. The two timers and the status register are modelled here on the
// emulated clock, so a program that waits for a timer by reading the status finds the card; the FM synthesis is
// adplug's Nuked core, fed every write at its emulated time, and it only runs while someone listens and for a
// second after the last note was let go.
class Opl2 : public Device, public SoundSource {
 public:
  // Answers ports `base` and `base` + 1 of `bus`.
  Opl2(uint16_t base, Bus& bus, const Clock& clock, Mixer& mixer);
  ~Opl2() override;
  Opl2(const Opl2&) = delete;
  Opl2& operator=(const Opl2&) = delete;

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;
  void RenderUntil(uint64_t us) override;

 private:
  // A timer counts up from its preset in steps of `step` microseconds and overflows at 256, where it sets its
  // flag (unless masked) and starts again from the preset.
  struct Timer {
    uint64_t step;
    uint8_t preset = 0;
    bool running = false;
    bool masked = false;
    bool flag = false;
    uint64_t overflow = 0;  // emulated time of the next overflow while running

    uint64_t Period() const { return (256 - preset) * step; }
    // Brings the timer up to emulated time `now`: the overflows up to then have happened.
    void Settle(uint64_t now);
    // Register 4's start bit and mask bit for this timer.
    void Control(uint64_t now, bool start, bool mask);
  };

  uint8_t Status();
  void WriteTimerControl(uint8_t value);
  void WriteSynthesis(uint8_t value);
  // Makes the synthesis afresh, in the state the registers give, when someone starts listening.
  void StartSynthesis();
  // Whether any channel or rhythm instrument is keyed on.
  bool Sounding() const;

  uint16_t base_;
  const Clock& clock_;
  Mixer& mixer_;
  uint8_t address_ = 0;
  Timer timer1_{.step = 80};
  Timer timer2_{.step = 320};
  // The synthesis registers as the synthesis got them, to set up a fresh one.
  std::array<uint8_t, 256> registers_{};
  std::unique_ptr<CNemuopl> synthesis_;  // only while someone listens
  uint64_t frame_ = 0;                   // the next frame to render
  uint64_t quietSince_ = 0;              // the frame from which no note has been keyed on
  // The card's output, AC coupled: the offset of a held note (the half-sine waveforms have one) does not reach
  // the speakers, which leaves three voices the room they need.
  BandLimitedSteps<1> output_;
};

}  // namespace pc
