#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pc/clock.h"

namespace pc {

// Something on the I/O bus that answers a range of ports.
class Device {
 public:
  virtual ~Device() = default;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
};

// One thing the program did on the bus, as a recorder sees it.
struct BusEvent {
  enum class Kind : uint8_t { in, out, cli, sti, interrupt };
  Kind kind;
  uint16_t port;  // the interrupt number for a software interrupt; 0 for cli and sti
  uint8_t value;  // the byte read or written; 0 for the others
  uint64_t time;  // emulated microseconds
  uint16_t ax = 0;  // a software interrupt's AX and BX as the program gave them
  uint16_t bx = 0;

  bool operator==(const BusEvent&) const = default;
};

class BusRecorder;

// The I/O bus: port reads and writes go to the device that registered the port; a port that nobody answers
// reads as 0xFF, like an open ISA bus. The bus also carries the processor's interrupt enable flag.
class Bus {
 public:
  explicit Bus(const Clock& clock) : clock_(clock) {}

  void Attach(uint16_t first, uint16_t last, Device& device);

  uint8_t In(uint16_t port);
  void Out(uint16_t port, uint8_t value);

  void Cli();
  void Sti();
  // A software interrupt the program makes, for the recorders.
  void RecordInterrupt(uint8_t number, uint16_t ax, uint16_t bx);
  bool InterruptsEnabled() const { return interruptsEnabled_; }

  // Taking an interrupt clears the flag, and the handler's IRET puts the saved flags back whatever the handler
  // did with them. Neither is an instruction of the program, so a recorder does not see them.
  bool EnterInterrupt() { return std::exchange(interruptsEnabled_, false); }
  void ReturnFromInterrupt(bool enabled) { interruptsEnabled_ = enabled; }

 private:
  friend class BusRecorder;
  struct Range {
    uint16_t first;
    uint16_t last;
    Device* device;
  };

  Device* Find(uint16_t port) const;
  void Record(const BusEvent& event);

  const Clock& clock_;
  std::vector<Range> ranges_;
  std::vector<BusRecorder*> recorders_;
  bool interruptsEnabled_ = true;
};

// Keeps every bus event from its construction to its destruction, in order.
class BusRecorder {
 public:
  explicit BusRecorder(Bus& bus);
  ~BusRecorder();
  BusRecorder(const BusRecorder&) = delete;
  BusRecorder& operator=(const BusRecorder&) = delete;

  const std::vector<BusEvent>& Events() const { return events_; }
  // The writes alone, as (port, value) pairs, which is what most checks want.
  std::vector<std::pair<uint16_t, uint8_t>> Writes() const;
  // The software interrupts alone, as (number, AX, BX).
  struct Interrupt {
    uint8_t number;
    uint16_t ax;
    uint16_t bx;
    bool operator==(const Interrupt&) const = default;
  };
  std::vector<Interrupt> Interrupts() const;
  void Clear() { events_.clear(); }

 private:
  friend class Bus;
  Bus& bus_;
  std::vector<BusEvent> events_;
};

}  // namespace pc
