// What the CMS card costs: the synthesis of an emulated second of its sound. An iteration is one emulated second,
// so the rate of iterations is how many times faster than real time the card renders.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "pc/clock.h"
#include "pc/devices/cms_card.h"
#include "pc/mixer.h"

namespace {

constexpr uint16_t kBase = 0x220;

void Write(pc::CmsCard& card, int chip, uint8_t reg, uint8_t value) {
  card.Out(static_cast<uint16_t>(kBase + 2 * chip + 1), reg);
  card.Out(static_cast<uint16_t>(kBase + 2 * chip), value);
}

void Reset(pc::CmsCard& card, int chip) {
  for (uint8_t reg = 0; reg < 0x20; ++reg) Write(card, chip, reg, 0);
  Write(card, chip, 0x1C, 0x03);
}

// Renders up to now and takes the frames, as a host does.
void Take(pc::Clock& clock, pc::CmsCard& card, pc::Mixer& mixer) {
  card.RenderUntil(clock.Now());
  mixer.Take(pc::Mixer::FrameAt(clock.Now()), {});
}

void Report(benchmark::State& state) {
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Three voices on the first chip that change their notes 120 times a second, as the game's sound effects do, the
// sound taken 100 times a second. Argument 1: someone listens; 0: nobody does.
void GameVoices(benchmark::State& state) {
  pc::Clock clock(pc::ClockMode::fast);
  pc::Mixer mixer;
  mixer.SetListening(state.range(0) != 0);
  pc::CmsCard card(clock, mixer, kBase);
  Reset(card, 0);
  Reset(card, 1);
  for (uint8_t channel = 0; channel < 3; ++channel) Write(card, 0, channel, 0xFF);
  Write(card, 0, 0x14, 0xFF);
  uint32_t step = 0;
  for (auto _ : state) {
    for (int frame = 0; frame < 120; ++frame) {
      ++step;
      // A siren between octaves 2 and 5, a blip and a sweep.
      Write(card, 0, 0x08, static_cast<uint8_t>(step * 7));
      Write(card, 0, 0x09, static_cast<uint8_t>(step * 3 + 100));
      Write(card, 0, 0x0A, static_cast<uint8_t>(255 - step % 128));
      Write(card, 0, 0x10, static_cast<uint8_t>((2 + step / 30 % 4) | 4 << 4));
      Write(card, 0, 0x11, 0x03);
      clock.Advance(8'333);
      if (frame % 12 == 0) Take(clock, card, mixer);
    }
  }
  Report(state);
}
BENCHMARK(GameVoices)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Everything both chips can do at once: all twelve channels at their highest octave with noise on every one,
// and the envelopes on the clock of their channels.
void EveryChannel(benchmark::State& state) {
  pc::Clock clock(pc::ClockMode::fast);
  pc::Mixer mixer;
  mixer.SetListening(true);
  pc::CmsCard card(clock, mixer, kBase);
  for (int chip = 0; chip < 2; ++chip) {
    Reset(card, chip);
    for (uint8_t channel = 0; channel < 6; ++channel) {
      Write(card, chip, channel, 0x77);
      Write(card, chip, static_cast<uint8_t>(0x08 + channel), static_cast<uint8_t>(200 + channel * 11));
    }
    for (uint8_t pair = 0; pair < 3; ++pair) Write(card, chip, static_cast<uint8_t>(0x10 + pair), 0x77);
    Write(card, chip, 0x14, 0x3F);
    Write(card, chip, 0x15, 0x3F);
    Write(card, chip, 0x18, 0x8A);
    Write(card, chip, 0x19, 0x8E);
  }
  for (auto _ : state) {
    for (int take = 0; take < 100; ++take) {
      clock.Advance(10'000);
      Take(clock, card, mixer);
    }
  }
  Report(state);
}
BENCHMARK(EveryChannel)->Unit(benchmark::kMillisecond);

}  // namespace
