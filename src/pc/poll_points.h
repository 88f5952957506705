#pragma once

namespace pc {

// The poll points of the machine, where the program's calls into it let time pass and interrupts in: what the
// services that the program calls (DOS) need of the machine besides its pieces.
class PollPoints {
 public:
  // A call into the machine: time moves on by the microsecond that a bus cycle or a call costs, and whatever has
  // fallen due happens (timer interrupts, the host's timed events).
  virtual void Poll() = 0;
  // Gives the host a chance to take input.
  virtual void PollHost() = 0;
  // Waits for the next interrupt or timed event, like a HLT instruction.
  virtual void Idle() = 0;

 protected:
  ~PollPoints() = default;
};

}  // namespace pc
