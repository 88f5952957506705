/*
 * Routes port accesses to the device whose range holds the port, and copies what the program does,
 * stamped with emulated time, to every registered recorder. A recorder enters the bus's list when
 * constructed and leaves it when destroyed, so the bus must outlive it.
 */
#include "pc/bus.h"

#include <algorithm>

namespace pc {

// Both ends of the range belong to it. The bus keeps a bare pointer, so the device must live as
// long as its ports are used; where ranges overlap, the one attached first answers.
void Bus::Attach(uint16_t first, uint16_t last, Device& device) { ranges_.push_back({first, last, &device}); }

Device* Bus::Find(uint16_t port) const {
  for (const Range& range : ranges_) {
    if (port >= range.first && port <= range.last) return range.device;
  }
  return nullptr;
}

void Bus::Record(const BusEvent& event) {
  for (BusRecorder* recorder : recorders_) recorder->events_.push_back(event);
}

uint8_t Bus::In(uint16_t port) {
  Device* device = Find(port);
  const uint8_t value = device != nullptr ? device->In(port) : 0xFF;
  Record({BusEvent::Kind::in, port, value, clock_.Now()});
  return value;
}

void Bus::Out(uint16_t port, uint8_t value) {
  // Recorded before the device acts, so events that the device causes in turn come later in the
  // list; In has to wait for the value.
  Record({BusEvent::Kind::out, port, value, clock_.Now()});
  if (Device* device = Find(port)) device->Out(port, value);
}

void Bus::Cli() {
  interruptsEnabled_ = false;
  Record({BusEvent::Kind::cli, 0, 0, clock_.Now()});
}

void Bus::Sti() {
  interruptsEnabled_ = true;
  Record({BusEvent::Kind::sti, 0, 0, clock_.Now()});
}

void Bus::RecordInterrupt(uint8_t number, uint16_t ax, uint16_t bx) {
  Record({BusEvent::Kind::interrupt, number, 0, clock_.Now(), ax, bx});
}

BusRecorder::BusRecorder(Bus& bus) : bus_(bus) { bus_.recorders_.push_back(this); }

BusRecorder::~BusRecorder() { std::erase(bus_.recorders_, this); }

std::vector<std::pair<uint16_t, uint8_t>> BusRecorder::Writes() const {
  std::vector<std::pair<uint16_t, uint8_t>> writes;
  for (const BusEvent& event : events_) {
    if (event.kind == BusEvent::Kind::out) writes.emplace_back(event.port, event.value);
  }
  return writes;
}

std::vector<BusRecorder::Interrupt> BusRecorder::Interrupts() const {
  std::vector<Interrupt> interrupts;
  for (const BusEvent& event : events_) {
    if (event.kind == BusEvent::Kind::interrupt) {
      // The number was widened from 8 bits into the port field, so narrowing it loses nothing.
      interrupts.push_back({static_cast<uint8_t>(event.port), event.ax, event.bx});
    }
  }
  return interrupts;
}

}  // namespace pc
