// The sound's way out of the machine, measured on the real clock:
//   latency [TRIALS]   a write to a sound device of this tool's own, at the game's timer rate (240 Hz) and at
//                      the BIOS's (18.2 Hz, as while the game shows its text): the time from the write to its
//                      frame in SDL's queue, and with the frames ahead of it there and the device's buffer, to
//                      the speaker; and the queue's length at the end of every sleep, when it is at its
//                      lowest, with the sleeps that found it empty.
//   cpu PROGRAM GAME_DIR [SECONDS]
//                      the share of one core that a real-time game takes in the window, with the audio device
//                      and without it: ENTER starts a game after two seconds, which then plays itself out.
// SDL_AUDIODRIVER chooses the device (SDL's dummy one, which plays into nothing at a real one's pace, when it is
// not set); the window wants a display, a virtual one will do (package xvfb):
//   Xvfb :9 & DISPLAY=:9 build/zuba_audio_bench cpu build/zuba GAME_DIR 30
// GAME_DIR holds the data files (a copy of build/data: the program writes SCORES.DAT there). Built with
// -DZUBA_BENCH=ON.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_library.h"
#include "host/sound_output.h"
#include "pc/machine.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double FramesInMs(size_t frames) { return double(frames) / double(host::AudioQueue::kFramesPerMs); }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "zuba_audio_bench: %s\n", why.c_str());
  std::exit(1);
}

std::string Spread(std::vector<double> values) {
  std::ranges::sort(values);
  const auto at = [&values](double share) { return values[size_t(share * double(values.size() - 1))]; };
  char text[160];
  std::snprintf(text, sizeof text, "min %.1f, median %.1f, 99%% %.1f, max %.1f ms", values.front(), at(0.5),
                at(0.99), values.back());
  return text;
}

// A sound device of this tool's own on port 2F0h: a write puts one frame into the mixer at the moment of the
// write, as a voice of a real device starts at its register write.
class Click : public pc::Device {
 public:
  explicit Click(pc::Machine& machine) : machine_(machine) { machine.bus().Attach(0x2F0, 0x2F0, *this); }
  uint8_t In(uint16_t) override { return 0xFF; }
  void Out(uint16_t, uint8_t) override {
    const pc::StereoFrame frame{0.5f, 0.5f};
    machine_.mixer().Add(pc::Mixer::FrameAt(machine_.clock().Now()), std::span(&frame, 1));
  }

 private:
  pc::Machine& machine_;
};

// The host that shows nothing and sleeps as it is asked, and looks at the audio device's queue when it wakes.
class Watcher : public pc::Host {
 public:
  explicit Watcher(const host::SdlAudio& audio) : audio_(audio) {}
  void Poll() override {}
  void Sleep(std::chrono::microseconds duration) override {
    std::this_thread::sleep_for(duration);
    const size_t queued = audio_.Queued();
    queue.push_back(FramesInMs(queued));
    if (queued == 0) ++empty;
  }

  std::vector<double> queue;  // ms
  int empty = 0;

 private:
  const host::SdlAudio& audio_;
};

void Latency(int trials, uint16_t divisor, const char* what) {
  host::SdlLibrary sdl;
  auto audio = std::make_unique<host::SdlAudio>(sdl);
  if (!audio->Opened()) Fail("no audio device: " + audio->Error());
  const host::SdlAudio& device = *audio;
  pc::MachineOptions options;
  options.clock = pc::ClockMode::real;
  options.directory = ".";
  options.cards.emplace();
  pc::Machine machine(std::move(options));
  const Click click(machine);
  Watcher watcher(device);
  std::vector<std::unique_ptr<host::SoundSink>> sinks;
  sinks.push_back(std::move(audio));
  host::SoundOutput sound(machine, std::move(sinks));
  host::SoundingHost sounding(watcher, sound);
  machine.SetHost(&sounding);
  // The timer's channel 0 at the rate the program gives it, in mode 2.
  pc::Out(0x43, 0x34);
  pc::Out(0x40, uint8_t(divisor));
  pc::Out(0x40, uint8_t(divisor >> 8));

  std::mt19937 random(1);
  std::vector<double> toQueue, toSpeaker;
  const auto pass = [&machine](double ms) {
    const auto start = Clock::now();
    while (MillisecondsSince(start) < ms) machine.Idle();
  };
  pass(200);
  watcher.queue.clear();
  watcher.empty = 0;
  for (int trial = 0; trial < trials; ++trial) {
    // At a moment that has nothing to do with the timer.
    pass(double(random() % 50));
    const auto written = Clock::now();
    pc::Out(0x2F0, 1);
    const uint64_t frame = pc::Mixer::FrameAt(machine.clock().Now());
    while (machine.mixer().Taken() <= frame) machine.Idle();
    toQueue.push_back(MillisecondsSince(written));
    // What is in SDL's queue ahead of the frame, and what the device holds on to before it plays.
    const size_t after = machine.mixer().Taken() - frame;
    const size_t ahead = device.Queued() > after ? device.Queued() - after : 0;
    toSpeaker.push_back(toQueue.back() + FramesInMs(ahead + host::SdlAudio::kDeviceFrames));
  }
  machine.SetHost(nullptr);
  std::printf("%s, %d trials\n  write to SDL's queue: %s\n  write to the speaker: %s\n"
              "  the queue after %zu sleeps: %s; empty after %d\n",
              what, trials, Spread(toQueue).c_str(), Spread(toSpeaker).c_str(), watcher.queue.size(),
              Spread(watcher.queue).c_str(), watcher.empty);
}

struct CpuShare {
  double wallMs = 0;
  double cpuMs = 0;
};

CpuShare RunGame(const std::string& program, const std::string& gameDir, int seconds, const char* audio) {
  std::vector<std::string> arguments{program,
                                     "--video=sdl",
                                     "--clock=real",
                                     audio,
                                     "--dir=" + gameDir,
                                     "--keys=@2000 ENTER",
                                     "--quit-after=" + std::to_string(seconds * 1000)};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // What is printed so far is not to be printed again by the child.
  std::fflush(stdout);
  const auto started = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) Fail("cannot start " + program);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(program + " did not end well");
  const auto ms = [](const timeval& time) { return double(time.tv_sec) * 1000.0 + double(time.tv_usec) / 1000.0; };
  return {MillisecondsSince(started), ms(usage.ru_utime) + ms(usage.ru_stime)};
}

void Cpu(const std::string& program, const std::string& gameDir, int seconds) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) Fail("no display");
  for (const char* audio : {"--audio=sdl", "--audio=none"}) {
    const CpuShare share = RunGame(program, gameDir, seconds, audio);
    std::printf("%s: %.1f s of CPU in %.1f s, %.2f%% of one core\n", audio, share.cpuMs / 1000.0,
                share.wallMs / 1000.0, 100.0 * share.cpuMs / share.wallMs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  // Unless another is asked for, a device that plays into nothing and is there on every machine.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (mode == "latency") {
    const int trials = argc > 2 ? std::atoi(argv[2]) : 200;
    Latency(trials, 4971, "at the game's timer rate, 240 Hz");
    Latency(trials, 0, "at the BIOS's timer rate, 18.2 Hz");
    return 0;
  }
  if (mode == "cpu" && argc > 3) {
    // The runs measured read no settings file of the user's: the game directory has no zuba/zuba.conf.
    setenv("XDG_CONFIG_HOME", std::filesystem::absolute(argv[3]).c_str(), 1);
    Cpu(argv[2], argv[3], argc > 4 ? std::atoi(argv[4]) : 30);
    return 0;
  }
  std::fputs("usage: zuba_audio_bench latency [TRIALS] | cpu PROGRAM GAME_DIR [SECONDS]\n", stderr);
  return 64;
}
