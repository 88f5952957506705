// The sound's way out of the machine, measured on the real clock:
//   latency [TRIALS]   a write to a sound device of this tool's own, at the game's timer rate (240 Hz) and at
//                      the BIOS's (18.2 Hz, as while the game shows its text): the time from the write to its
//                      frame in SDL's queue, and with the frames ahead of it there and the device's buffer, to
//                      the speaker; and the queue's length at the end of every sleep, when it is at its
//                      lowest, with the sleeps that found it empty.
//   cpu PROGRAM GAME_DIR [SECONDS]
//                      the share of one core that the game takes on the real clock, all its threads (SDL's
//                      audio thread too), and the wake-ups a second of each kind of its threads: on the title
//                      and in a game (ENTER after two seconds, which then plays itself out), in the window and
//                      in a pseudo-terminal, with the Adlib and without, with the audio device and without.
//   other SECONDS COMMAND...
//                      the same figures for another program run for SECONDS, such as another emulator side by
//                      side on the same display: DOSBox (package dosbox) with cycles=auto, running a DOS program
//                      that waits for the timer as the game does.
//   holds FILE...      how often the sound in each file holds one level that is not silence for 5 ms and 12 ms
//                      or more, and its largest step between two frames: a WAV (--wav), or the raw floats that
//                      SDL's disk driver plays into a file, whose clock is far off the host's (about 7% fast;
//                      11% slow with SDL_DISKAUDIODELAY=6): what the queue cannot follow shows there.
//                        SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=out.raw zuba --video=none --clock=real
//                          --audio=sdl --wav=out.wav --keys="@2000 ENTER" --quit-after=40000
// SDL_AUDIODRIVER chooses the device (SDL's dummy one, which plays into nothing at a real one's pace, when it is
// not set); the window wants a display, a virtual one will do (package xvfb):
//   Xvfb :9 & DISPLAY=:9 build/zuba_audio_bench cpu build/zuba GAME_DIR 30
// GAME_DIR holds the data files (a copy of build/data: the program writes SCORES.DAT there). Built with
// -DZUBA_BENCH=ON.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

// What a run took of the machine: the processor's time of all its threads (SDL's audio thread too) and how often
// each kind of thread woke up, by the kernel's count of its waits.
struct CpuShare {
  double wallMs = 0;
  double cpuMs = 0;
  struct Thread {
    long wakeUps = 0;
    double cpuMs = 0;
  };
  std::map<std::string, Thread> threads;  // by the thread's name
};

struct ThreadCount {
  std::string name;
  long wakeUps = 0;
  long ticks = 0;  // of the processor's time, user and system
};

// The waits and the processor's time of every thread of `pid` so far, by the thread.
void CountWakeUps(pid_t pid, std::map<pid_t, ThreadCount>& threads) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::ifstream status(task.path() / "status");
    std::ifstream stat(task.path() / "stat");
    ThreadCount count;
    std::string times;
    std::string line;
    if (!std::getline(comm, count.name) || !std::getline(stat, times)) continue;
    while (std::getline(status, line)) {
      if (line.starts_with("voluntary_ctxt_switches:")) count.wakeUps = std::atol(line.c_str() + 24);
    }
    // After the name in brackets: the state is the third field, user and system time the 14th and 15th.
    std::istringstream fields(times.substr(times.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i >= 14) count.ticks += std::atol(field.c_str());
    }
    threads[pid_t(std::atoi(task.path().filename().c_str()))] = count;
  }
}

// Runs `arguments`, which end by themselves after `seconds` or else are ended then, the output into nothing or,
// when `terminal`, into a pseudo-terminal of 170 by 55 that the tool reads and throws away.
CpuShare Run(std::vector<std::string> arguments, int seconds, bool terminal, bool endsItself = true) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // What is printed so far is not to be printed again by the child.
  std::fflush(stdout);
  const auto started = Clock::now();
  int master = -1;
  winsize size{55, 170, 0, 0};
  const pid_t pid = terminal ? forkpty(&master, nullptr, nullptr, &size) : fork();
  if (pid == 0) {
    if (!terminal && freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (pid < 0) Fail("cannot start " + arguments[0]);
  std::map<pid_t, ThreadCount> threads;
  int status = 0;
  rusage usage{};
  const auto end = started + std::chrono::seconds(seconds);
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    CountWakeUps(pid, threads);
    if (Clock::now() >= end + std::chrono::seconds(endsItself ? 5 : 0)) kill(pid, SIGTERM);
    // The terminal's output is read as it comes, as a terminal would.
    char buffer[65536];
    pollfd ready{master, POLLIN, 0};
    if (master >= 0 && poll(&ready, 1, 100) > 0) {
      if (read(master, buffer, sizeof buffer) <= 0) master = -1;
    } else if (master < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  if (master >= 0) close(master);
  const auto ms = [](const timeval& time) { return double(time.tv_sec) * 1000.0 + double(time.tv_usec) / 1000.0; };
  CpuShare share{MillisecondsSince(started), ms(usage.ru_utime) + ms(usage.ru_stime), {}};
  const double msPerTick = 1000.0 / double(sysconf(_SC_CLK_TCK));
  for (const auto& [tid, thread] : threads) {
    share.threads[thread.name].wakeUps += thread.wakeUps;
    share.threads[thread.name].cpuMs += double(thread.ticks) * msPerTick;
  }
  return share;
}

void Print(const std::string& what, const CpuShare& share) {
  std::printf("%-30s %5.2f%% of one core (%.2f s in %.1f s)", what.c_str(), 100.0 * share.cpuMs / share.wallMs,
              share.cpuMs / 1000.0, share.wallMs / 1000.0);
  long wakeUps = 0;
  for (const auto& [name, thread] : share.threads) wakeUps += thread.wakeUps;
  std::printf("; %.0f wake-ups a second\n", 1000.0 * double(wakeUps) / share.wallMs);
  for (const auto& [name, thread] : share.threads) {
    std::printf("    thread %-16s %5.2f%%, %4.0f wake-ups a second\n", name.c_str(), 100.0 * thread.cpuMs / share.wallMs,
                1000.0 * double(thread.wakeUps) / share.wallMs);
  }
}

// The game's runs: its title alone, and a game (ENTER after two seconds, which then plays itself out), in the
// window and in the terminal, with the sound on the audio device or none.
void Cpu(const std::string& program, const std::string& gameDir, int seconds) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) Fail("no display");
  struct Case {
    const char* what;
    const char* video;
    const char* audio;
    bool game;
    bool adlib;
  };
  constexpr Case kCases[] = {
      {"window, title", "--video=sdl", "--audio=sdl", false, false},
      {"window, game, speaker", "--video=sdl", "--audio=sdl", true, false},
      {"window, game, Adlib", "--video=sdl", "--audio=sdl", true, true},
      {"window, game, no audio device", "--video=sdl", "--audio=none", true, false},
      {"terminal, title", "--video=terminal", "--audio=sdl", false, false},
      {"terminal, game", "--video=terminal", "--audio=sdl", true, false},
      {"terminal, game, no audio device", "--video=terminal", "--audio=none", true, false},
  };
  for (const Case& run : kCases) {
    std::filesystem::remove(std::filesystem::path(gameDir) / "SCORES.DAT");
    const bool terminal = std::string_view(run.video) == "--video=terminal";
    std::vector<std::string> arguments{program, run.video, "--clock=real", run.audio, "--dir=" + gameDir,
                                       "--quit-after=" + std::to_string(seconds * 1000)};
    if (run.game) arguments.emplace_back("--keys=@2000 ENTER");
    // Another window on the display (another emulator measured side by side) may take the focus.
    if (!terminal) arguments.emplace_back("--no-pause-on-focus-loss");
    if (run.adlib) {
      arguments.insert(arguments.end(), {"--cards=adlib", "/adlib"});
    } else {
      arguments.emplace_back("--cards=none");
    }
    Print(run.what, Run(arguments, seconds, terminal));
  }
}

// The frames of a sound file: a WAV of 16-bit stereo (as --wav writes), or else raw 32-bit float stereo (as
// SDL's disk driver writes what it plays, SDL_AUDIODRIVER=disk).
std::vector<pc::StereoFrame> FramesOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<pc::StereoFrame> frames;
  if (!path.ends_with(".wav")) {
    frames.resize(bytes.size() / sizeof(pc::StereoFrame));
    std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(pc::StereoFrame));
    return frames;
  }
  const std::string_view all(bytes.data(), bytes.size());
  const size_t data = all.find("data");
  if (data == std::string_view::npos) Fail(path + " is no WAV file");
  for (size_t at = data + 8; at + 4 <= bytes.size(); at += 4) {
    int16_t left = 0;
    int16_t right = 0;
    std::memcpy(&left, bytes.data() + at, 2);
    std::memcpy(&right, bytes.data() + at + 2, 2);
    frames.push_back({float(left) / 32768.0f, float(right) / 32768.0f});
  }
  return frames;
}

// How often the sound in each file stays on one level that is not silence for 5 ms and for 12 ms or more (a
// frame held, where the game's own sound does not do so: compare with its --wav), and its largest step from one
// frame to the next.
void Holds(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    const std::vector<pc::StereoFrame> frames = FramesOf(path);
    int fiveMs = 0;
    int twelveMs = 0;
    float largestStep = 0;
    size_t run = 1;
    const auto endRun = [&](size_t at) {
      if (frames[at].left == 0.0f && frames[at].right == 0.0f) return;
      if (run >= 5 * host::AudioQueue::kFramesPerMs) ++fiveMs;
      if (run >= 12 * host::AudioQueue::kFramesPerMs) ++twelveMs;
    };
    for (size_t i = 1; i < frames.size(); ++i) {
      largestStep = std::max(largestStep, std::abs(frames[i].left - frames[i - 1].left));
      if (frames[i].left == frames[i - 1].left && frames[i].right == frames[i - 1].right) {
        ++run;
        continue;
      }
      endRun(i - 1);
      run = 1;
    }
    if (!frames.empty()) endRun(frames.size() - 1);
    std::printf("%s: %.1f s; %d levels held 5 ms or more, %d of them 12 ms or more; largest step %.3f\n",
                path.c_str(), double(frames.size()) / double(pc::Mixer::kSampleRate), fiveMs, twelveMs,
                double(largestStep));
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
  if (mode == "holds" && argc > 2) {
    Holds(std::vector<std::string>(argv + 2, argv + argc));
    return 0;
  }
  if (mode == "other" && argc > 3) {
    Print(argv[3], Run(std::vector<std::string>(argv + 3, argv + argc), std::atoi(argv[2]), false, false));
    return 0;
  }
  std::fputs("usage: zuba_audio_bench latency [TRIALS] | cpu PROGRAM GAME_DIR [SECONDS] | other SECONDS COMMAND... | "
             "holds FILE...\n",
             stderr);
  return 64;
}
