#include "pc/machine.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace pc {
namespace {

Machine* current = nullptr;

}  // namespace

Machine::Machine(MachineOptions options)
    : options_(std::move(options)),
      clock_(options_.clock, options_.hostClock),
      bus_(clock_),
      pit_(clock_),
      bios_(options_.profile),
      heap_(options_.heapSize),
      display_(MakeDisplay(options_.adapter.value_or(options_.profile), clock_, displayMemory_)),
      dos_(*this, bios_, keyboard_, heap_, profile(), options_.directory, options_.dataDirectory,
           options_.commandTail, options_.console, options_.consoleOnScreen ? display_.get() : nullptr),
      controlPort_(clock_),
      gamePort_(clock_),
      cards_(options_.cards.value_or(DefaultSoundCards(options_.profile))) {
  bus_.Attach(0x40, 0x43, pit_);
  bus_.Attach(0x61, 0x61, controlPort_);
  bus_.Attach(0x70, 0x70, nmiMask_);
  bus_.Attach(0x201, 0x201, gamePort_);
  bus_.Attach(0x3B0, 0x3DF, *display_);
  if (options_.consoleOnScreen) {
    // The screen as DOS leaves it after the boot: cleared by a mode set, to blanks in light grey on black, where
    // the console's characters show.
    Registers mode{.ax = 0x0F00};
    display_->VideoBios(mode);
    mode.ax = mode.al();
    display_->VideoBios(mode);
  }
  sound_ = MakeSoundDevices({.profile = options_.profile,
                             .cards = cards_,
                             .clock = clock_,
                             .bus = bus_,
                             .pit = pit_,
                             .controlPort = controlPort_,
                             .mixer = mixer_});
  current = this;
}

Machine::~Machine() {
  if (current == this) current = nullptr;
}

void Machine::Poll() {
  clock_.Advance(1);
  clock_.Follow();
  // The emulated processor is no quicker than the one it stands for: a busy loop on the real clock waits for the
  // host's time, and the host takes its input meanwhile.
  if (const std::chrono::microseconds lead = clock_.Lead(); lead > kLongestLead) Sleep(lead);
  Deliver();
}

void Machine::PollHost() {
  if (host_ != nullptr) host_->Poll();
  Deliver();
}

void Machine::Interrupt(uint8_t number, Registers& registers) {
  bus_.RecordInterrupt(number, registers.ax, registers.bx);
  Poll();
  switch (number) {
    case 0x10:
      display_->VideoBios(registers);
      break;
    case 0x15:
      // AH=C0h, the system configuration: a BIOS without it answers with carry set.
      if (registers.ah() == 0xC0) registers.carry = !bios_.SystemConfiguration();
      break;
    case 0x1A:
      // AH=80h, the sound multiplexer of the machines that have one: AL chooses its source.
      if (registers.ah() == 0x80 && HasSoundMultiplexer(options_.profile)) {
        controlPort_.SelectSoundSource(registers.al());
      }
      break;
    default:
      break;
  }
}

void Machine::Trace(std::string_view fields) const {
  if (!trace_) return;
  std::string line = "{\"ms\":" + std::to_string(clock_.Now() / 1000) + ",";
  line += fields;
  line += "}\n";
  trace_(line);
}

void Machine::TakeSound(const std::function<void(std::span<const StereoFrame>)>& take) {
  const uint64_t now = clock_.Now();
  for (const std::unique_ptr<SoundSource>& device : sound_) device->RenderUntil(now);
  mixer_.Take(Mixer::FrameAt(now), take);
}

void Machine::At(uint64_t time, std::function<void()> event) {
  events_.push({time, eventOrder_++, std::move(event)});
}

uint64_t Machine::InputTime() const {
  const uint64_t now = clock_.Now();
  return waitingUntil_ && *waitingUntil_ > now ? *waitingUntil_ : now + 1;
}

uint64_t Machine::NextEvent() const {
  const uint64_t timed = events_.empty() ? Pit::kNever : events_.top().time;
  return std::min(pit_.NextTimerInterrupt(), timed);
}

void Machine::Deliver() {
  // An interrupt handler or a timed event that calls back into the machine must not start another delivery.
  if (delivering_) return;
  delivering_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{delivering_};

  for (;;) {
    if (timerInterruptPending_ && bus_.InterruptsEnabled()) {
      timerInterruptPending_ = false;
      // The handler runs with interrupts disabled and its IRET restores the flags, whatever it did with them,
      // and also when it ends the program: the exit chain must not run with interrupts held off.
      struct Iret {
        Bus& bus;
        bool flags;
        ~Iret() { bus.ReturnFromInterrupt(flags); }
      } iret{bus_, bus_.EnterInterrupt()};
      bios_.TimerInterrupt();
      continue;
    }
    const uint64_t now = clock_.Now();
    const uint64_t tick = pit_.NextTimerInterrupt();
    const uint64_t timed = events_.empty() ? Pit::kNever : events_.top().time;
    if (tick <= now && tick <= timed) {
      pit_.TimerInterruptTaken();
      // With interrupts disabled the controller holds one request; the ticks after it are lost.
      timerInterruptPending_ = true;
    } else if (timed <= now) {
      auto run = events_.top().run;
      events_.pop();
      run();
    } else {
      break;
    }
  }
}

void Machine::Sleep(std::chrono::microseconds duration) {
  if (host_ != nullptr) {
    host_->Sleep(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

void Machine::Idle() {
  PollHost();
  const uint64_t next = std::min(NextEvent(), clock_.Now() + kLongestIdle);
  waitingUntil_ = next;
  clock_.WaitUntil(next, [this](std::chrono::microseconds duration) { Sleep(duration); });
  waitingUntil_.reset();
  Deliver();
  PollHost();
}

Machine& Current() {
  if (current == nullptr) {
    std::fputs("zuba: the program ran without a machine\n", stderr);
    std::abort();
  }
  return *current;
}

uint8_t In(uint16_t port) {
  Machine& machine = Current();
  machine.Poll();
  return machine.bus().In(port);
}

void Out(uint16_t port, uint8_t value) {
  Machine& machine = Current();
  machine.Poll();
  machine.bus().Out(port, value);
}

void OutWord(uint16_t port, uint16_t value) {
  Out(port, static_cast<uint8_t>(value));
  Out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void Cli() {
  Machine& machine = Current();
  machine.Poll();
  machine.bus().Cli();
}

void Sti() {
  Machine& machine = Current();
  machine.bus().Sti();
  machine.Poll();
}

void Idle() { Current().Idle(); }

void Interrupt(uint8_t number, Registers& registers) { Current().Interrupt(number, registers); }

DisplayMemory VideoMemory() { return Current().displayMemory(); }

uint8_t PeekByte(uint16_t segment, uint16_t offset) { return Current().bios().PeekByte(segment, offset); }

bool Tracing() { return Current().Tracing(); }

void Trace(std::string_view fields) { Current().Trace(fields); }

}  // namespace pc
