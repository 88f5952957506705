#pragma once

#include <ucontext.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace host {

// A body that runs on a stack of its own, taking turns with its caller on the caller's thread: Resume runs it
// until it suspends itself or ends, and Suspend, called from inside it, hands the turn back. So a program that
// owns its loop can be stepped a piece at a time by a caller that owns another, with no second thread.
class Fiber {
 public:
  explicit Fiber(std::function<void()> body);
  // The body must have ended by then: a stack left behind would never unwind.
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // From outside: runs the body on from where it suspended itself, until it suspends itself again or ends.
  void Resume();
  // From inside the body: back to the caller of Resume.
  void Suspend();
  bool Ended() const { return ended_; }

  // Room enough for the program and the sanitizers' larger frames.
  static constexpr size_t kStackSize = size_t(8) << 20;

 private:
  static void Enter(uint32_t high, uint32_t low);

  std::function<void()> body_;
  std::unique_ptr<uint8_t[]> stack_;
  ucontext_t own_{};
  ucontext_t caller_{};
  bool ended_ = false;
  bool inside_ = false;
  // The caller's stack, as the address sanitizer is told of it at each switch.
  const void* callerBottom_ = nullptr;
  size_t callerSize_ = 0;
};

}  // namespace host
