#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios.h"
#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/devices/game_port.h"
#include "pc/devices/sound_devices.h"
#include "pc/devices/system_control_port.h"
#include "pc/display.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/keyboard.h"
#include "pc/mixer.h"
#include "pc/pit.h"
#include "pc/poll_points.h"
#include "pc/profile.h"
#include "pc/registers.h"

namespace pc {

// What the virtual PC needs of whoever shows it to a person: a chance to take input and present output, and
// a way to pass time. A host may cut a sleep short when input arrives.
class Host {
 public:
  virtual ~Host() = default;
  virtual void Poll() = 0;
  virtual void Sleep(std::chrono::microseconds duration) = 0;
};

// A register that reads back what was last written, and does nothing else: port 70h, where the program masks
// the NMI (bit 7) around its display set-up.
class Latch : public Device {
 public:
  uint8_t In(uint16_t) override { return value_; }
  void Out(uint16_t, uint8_t value) override { value_ = value; }

 private:
  uint8_t value_ = 0;
};

struct MachineOptions {
  Profile profile = Profile::vga;
  ClockMode clock = ClockMode::fast;
  Clock::HostClock hostClock = std::chrono::steady_clock::now;  // the host's time, which a test may stand in for
  std::filesystem::path directory = ".";  // the DOS current directory, where every file is made and written
  std::filesystem::path dataDirectory{};  // the data files under it, only ever read; none when empty
  uint32_t heapSize = Heap::kDefaultSize;
  std::string commandTail;  // the parameters, as DOS hands them to the program
  ConsoleSink console;      // where console output goes; standard output when empty
  std::optional<std::vector<SoundCard>> cards;  // the sound cards fitted; the profile's own when not given
  std::optional<Profile> adapter;  // the display card of that machine in place of the profile's own
  // Whether console output also goes onto the text screen, through the BIOS teletype, as on a PC: for a host
  // where nothing else shows it to the player (standard output is not a terminal). The screen starts blank then.
  bool consoleOnScreen = false;
};

// Takes the program's trace, a line of JSON at a time (one line of its state per game step).
using TraceSink = std::function<void(std::string_view)>;

// The whole virtual PC. While one exists it is the machine that the free functions below, the DOS services and
// the run-time act on.
class Machine final : public PollPoints {
 public:
  explicit Machine(MachineOptions options);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Clock& clock() { return clock_; }
  Bus& bus() { return bus_; }
  Pit& pit() { return pit_; }
  Bios& bios() { return bios_; }
  KeyboardBuffer& keyboard() { return keyboard_; }
  Heap& heap() { return heap_; }
  Dos& dos() { return dos_; }
  Display& display() { return *display_; }
  DisplayMemory displayMemory() { return displayMemory_; }
  SystemControlPort& controlPort() { return controlPort_; }
  GamePort& gamePort() { return gamePort_; }
  Mixer& mixer() { return mixer_; }
  const std::vector<SoundCard>& soundCards() const { return cards_; }
  const ProfileInfo& profile() const { return InfoOf(options_.profile); }
  const MachineOptions& options() const { return options_; }

  // Non-owning; the host outlives the program run.
  void SetHost(Host* host) { host_ = host; }
  // No trace while it is empty.
  void SetTrace(TraceSink trace) { trace_ = std::move(trace); }
  bool Tracing() const { return static_cast<bool>(trace_); }
  // Hands the trace a line of JSON made of the emulated milliseconds since power on, as "ms", and the program's
  // `fields` after them.
  void Trace(std::string_view fields) const;

  // Every call of the program into the machine passes a poll point. Idle waits no longer than kLongestIdle.
  void Poll() override;
  void PollHost() override;
  void Idle() override;

  // A software interrupt of the program into the BIOS (INT 10h, 15h); a poll point.
  void Interrupt(uint8_t number, Registers& registers);

  // The machine's sound up to now: every sound device renders what it has not yet, and `take` gets the frames
  // that no one took before. Taking costs no emulated time.
  void TakeSound(const std::function<void(std::span<const StereoFrame>)>& take);

  // Runs `event` at emulated time `time` (at once when that has passed), at the first poll point from then on.
  void At(uint64_t time, std::function<void()> event);

  // The earliest emulated time at which input that the host has now can reach the program: the end of the wait
  // the machine is in, else the next poll point. Input put into the machine at that time by At has the same effect
  // on the program in every run, on either clock.
  uint64_t InputTime() const;

  static constexpr uint64_t kLongestIdle = 55'000;
  static constexpr std::chrono::microseconds kLongestLead{2'000};

 private:
  struct TimedEvent {
    uint64_t time;
    uint64_t order;
    std::function<void()> run;
    bool operator>(const TimedEvent& other) const {
      return time != other.time ? time > other.time : order > other.order;
    }
  };

  void Deliver();
  uint64_t NextEvent() const;
  void Sleep(std::chrono::microseconds duration);  // in the host, which may take input meanwhile

  MachineOptions options_;
  Clock clock_;
  Bus bus_;
  Pit pit_;
  Bios bios_;
  Latch nmiMask_;
  KeyboardBuffer keyboard_;
  Heap heap_;
  std::array<uint8_t, kDisplayMemorySize> displayMemory_{};
  std::unique_ptr<Display> display_;
  Dos dos_;
  SystemControlPort controlPort_;
  GamePort gamePort_;
  Mixer mixer_{kMixGain};
  std::vector<SoundCard> cards_;
  std::vector<std::unique_ptr<SoundSource>> sound_;
  Host* host_ = nullptr;
  TraceSink trace_;
  std::priority_queue<TimedEvent, std::vector<TimedEvent>, std::greater<>> events_;
  uint64_t eventOrder_ = 0;
  bool delivering_ = false;
  std::optional<uint64_t> waitingUntil_;  // the end of the idle wait the machine is in
  bool timerInterruptPending_ = false;
};

// The machine the program runs on; there must be one.
Machine& Current();

// The processor's view of the machine: port I/O and the interrupt flag, each a poll point.
uint8_t In(uint16_t port);
void Out(uint16_t port, uint8_t value);
void OutWord(uint16_t port, uint16_t value);  // low byte to port, high byte to port + 1, as an 8-bit bus does it
void Cli();
void Sti();
void Idle();
// INT number with the registers given, as the BIOS answers it.
void Interrupt(uint8_t number, Registers& registers);
// Display memory at B800:0000, written and read directly like any memory.
DisplayMemory VideoMemory();
// A byte of memory read directly, as the program reads the BIOS ROM's bytes that tell the machine apart.
uint8_t PeekByte(uint16_t segment, uint16_t offset);
// Whether someone follows the program's trace, and the fields of a line for it, which the machine stamps with
// the time (Machine::Trace). Neither costs emulated time: the trace is the host's view into the program, not
// something the program does on its machine.
bool Tracing();
void Trace(std::string_view fields);

}  // namespace pc
