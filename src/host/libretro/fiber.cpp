#include "host/libretro/fiber.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace host {
namespace {

// The address sanitizer keeps a shadow of every stack: it must be told of each switch between two, before it
// and after it, or it takes the other stack's frames for faults.
void StartSwitch([[maybe_unused]] void** fakeStack, [[maybe_unused]] const void* bottom,
                 [[maybe_unused]] size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#endif
}

void FinishSwitch([[maybe_unused]] void* fakeStack, [[maybe_unused]] const void** bottom,
                  [[maybe_unused]] size_t* size) {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_finish_switch_fiber(fakeStack, bottom, size);
#endif
}

}  // namespace

Fiber::Fiber(std::function<void()> body)
    : body_(std::move(body)), stack_(std::make_unique<uint8_t[]>(kStackSize)) {
  if (getcontext(&own_) != 0) {
    std::perror("zuba: getcontext");
    std::abort();
  }
  own_.uc_stack.ss_sp = stack_.get();
  own_.uc_stack.ss_size = kStackSize;
  own_.uc_link = &caller_;
  // makecontext hands on int arguments only: the fiber's address goes over in two halves.
  const auto self = reinterpret_cast<uintptr_t>(this);
  makecontext(&own_, reinterpret_cast<void (*)()>(&Fiber::Enter), 2, uint32_t(self >> 32), uint32_t(self));
}

Fiber::~Fiber() {
  if (!ended_) {
    std::fputs("zuba: a fiber was dropped before its body ended\n", stderr);
    std::abort();
  }
}

void Fiber::Enter(uint32_t high, uint32_t low) {
  auto& fiber = *reinterpret_cast<Fiber*>(uintptr_t(high) << 32 | low);
  FinishSwitch(nullptr, &fiber.callerBottom_, &fiber.callerSize_);
  // Nothing may unwind past the first frame of the stack: the body's end is the fiber's.
  try {
    fiber.body_();
  } catch (...) {
    std::fputs("zuba: the program's stack unwound past its run\n", stderr);
    std::abort();
  }
  fiber.ended_ = true;
  fiber.inside_ = false;
  // The stack is done with: no fake stack of it is kept.
  StartSwitch(nullptr, fiber.callerBottom_, fiber.callerSize_);
}

void Fiber::Resume() {
  if (ended_ || inside_) return;
  inside_ = true;
  void* fakeStack = nullptr;
  StartSwitch(&fakeStack, stack_.get(), kStackSize);
  swapcontext(&caller_, &own_);
  FinishSwitch(fakeStack, nullptr, nullptr);
}

void Fiber::Suspend() {
  if (!inside_) return;
  inside_ = false;
  void* fakeStack = nullptr;
  StartSwitch(&fakeStack, callerBottom_, callerSize_);
  swapcontext(&own_, &caller_);
  FinishSwitch(fakeStack, &callerBottom_, &callerSize_);
}

}  // namespace host
