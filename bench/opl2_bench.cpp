// What the Adlib's FM synthesis costs per emulated second. The counter x_real_time is how many emulated seconds
// the host renders in one of its own.
//
// Opl2Scale plays a scale of C major with the game's instrument; with OPL2_WAV=FILE in the environment it also
// writes what it played to FILE, as a 16-bit stereo WAV file, for listening.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <span>
#include <vector>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/devices/opl2.h"
#include "pc/mixer.h"

namespace {

constexpr uint16_t kBase = 0x388;
constexpr std::array<uint8_t, 11> kInstrument = {0x61, 0x42, 0x00, 0x00, 0xE0, 0xD0, 0xFE, 0xDE, 0x01, 0x11, 0x01};
constexpr std::array<uint8_t, 11> kInstrumentRegisters = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63,
                                                          0x80, 0x83, 0xE0, 0xE3, 0xC0};

// An Adlib on a bus of its own, written the way the game writes it: every access is a microsecond.
class Card {
 public:
  explicit Card(bool listening) {
    mixer.SetListening(listening);
    for (int reg = 0x01; reg <= 0xF4; ++reg) Write(static_cast<uint8_t>(reg), 0);
    Write(0x01, 0x20);
    Write(0xBD, 0xC0);
    for (uint8_t channel = 0; channel < 3; ++channel) {
      for (size_t i = 0; i < kInstrument.size(); ++i) {
        Write(static_cast<uint8_t>(kInstrumentRegisters[i] + channel), kInstrument[i]);
      }
    }
  }

  // A voice of the game: its frequency in Hz, 0 for silence.
  void Voice(uint8_t channel, uint32_t frequency) {
    if (frequency == 0) {
      Write(static_cast<uint8_t>(0xB0 + channel), 0);
      return;
    }
    uint32_t fnum = frequency * 2 / 3;
    uint32_t block = 5;
    for (; fnum > 1023; fnum >>= 1) ++block;
    Write(static_cast<uint8_t>(0xA0 + channel), static_cast<uint8_t>(fnum));
    Write(static_cast<uint8_t>(0xB0 + channel), static_cast<uint8_t>(0x20 | (block & 7) << 2 | fnum >> 8));
  }

  // Lets emulated time pass until `us` and hands the sound up to then to `take`.
  void PlayUntil(uint64_t us, const std::function<void(std::span<const pc::StereoFrame>)>& take) {
    if (us > clock.Now()) clock.Advance(us - clock.Now());
    opl.RenderUntil(clock.Now());
    mixer.Take(pc::Mixer::FrameAt(clock.Now()), take);
  }

  pc::Clock clock{pc::ClockMode::fast};
  pc::Bus bus{clock};
  pc::Mixer mixer;
  pc::Opl2 opl{kBase, bus, clock, mixer};

 private:
  void Write(uint8_t reg, uint8_t value) {
    Access([&] { bus.Out(kBase, reg); });
    for (int i = 0; i < 6; ++i) Access([&] { bus.In(kBase); });
    Access([&] { bus.Out(kBase + 1, value); });
    for (int i = 0; i < 35; ++i) Access([&] { bus.In(kBase); });
  }
  template <typename F>
  void Access(F&& access) {
    clock.Advance(1);
    access();
  }
};

void Discard(std::span<const pc::StereoFrame> frames) { benchmark::DoNotOptimize(frames.data()); }

void RealTimeCounter(benchmark::State& state) {
  state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

// A second of the game at play: three voices held, their pitches set 120 times a second. With argument 0 nobody
// listens, which leaves only the following of the writes.
void Opl2PlayingSecond(benchmark::State& state) {
  Card card(state.range(0) != 0);
  uint32_t step = 0;
  for (auto _ : state) {
    const uint64_t start = card.clock.Now();
    for (uint64_t frame = 1; frame <= 120; ++frame, ++step) {
      card.Voice(0, 300 + step % 60 * 8);
      card.Voice(1, 440);
      card.Voice(2, 660 + step % 12);
      card.PlayUntil(start + frame * 1'000'000 / 120, Discard);
    }
  }
  RealTimeCounter(state);
}
BENCHMARK(Opl2PlayingSecond)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void WriteWav(const char* path, std::span<const pc::StereoFrame> frames) {
  const auto put = [](std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i) & 0xFF));
  };
  const uint32_t dataSize = static_cast<uint32_t>(frames.size() * 4);
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  put(out, 36 + dataSize, 4);
  out.write("WAVEfmt ", 8);
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, 2, 2);  // stereo
  put(out, pc::Mixer::kSampleRate, 4);
  put(out, pc::Mixer::kSampleRate * 4, 4);
  put(out, 4, 2);
  put(out, 16, 2);
  out.write("data", 4);
  put(out, dataSize, 4);
  for (const pc::StereoFrame& frame : frames) {
    for (const float sample : {frame.left, frame.right}) {
      put(out, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767)), 2);
    }
  }
}

// C major from middle C, each note 350 ms and a rest of 50 ms.
void Opl2Scale(benchmark::State& state) {
  constexpr std::array<uint32_t, 8> kScale = {262, 294, 330, 349, 392, 440, 494, 523};
  std::vector<pc::StereoFrame> played;
  for (auto _ : state) {
    Card card(true);
    played.clear();
    const auto keep = [&](std::span<const pc::StereoFrame> frames) {
      played.insert(played.end(), frames.begin(), frames.end());
    };
    uint64_t at = card.clock.Now();
    for (const uint32_t note : kScale) {
      card.Voice(0, note);
      card.PlayUntil(at += 350'000, keep);
      card.Voice(0, 0);
      card.PlayUntil(at += 50'000, keep);
    }
    card.PlayUntil(at += 300'000, keep);
  }
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(played.size()) /
                             pc::Mixer::kSampleRate,
                         benchmark::Counter::kIsRate);
  if (const char* path = std::getenv("OPL2_WAV")) WriteWav(path, played);
}
BENCHMARK(Opl2Scale)->Unit(benchmark::kMillisecond);

}  // namespace
