#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "pc/bus.h"
#include "pc/clock.h"

namespace pc {

// The joysticks as the host holds them: where each of the four axes stands, from -1 (left, up) through 0 (at
// rest) to +1 (right, down), or nothing where no stick is plugged in; and which of the four buttons are down.
// Axes 0 and 1 are joystick A's X and Y, axes 2 and 3 joystick B's; buttons 0 and 1 are A's, 2 and 3 B's.
struct Sticks {
  std::array<std::optional<double>, 4> axes;
  std::array<bool, 4> buttons{};

  // Both joysticks plugged in, at rest, no button down.
  static Sticks AtRest() { return {.axes = {0.0, 0.0, 0.0, 0.0}, .buttons = {}}; }
  bool operator==(const Sticks&) const = default;
};

// The game port at 201h. A write fires the four one-shots; each holds its axis bit (bits 0 to 3) at 1 for a
// time that grows with its stick's resistance, 0 to 100 kilohms from one end of the travel to the other, and an
// axis without a stick never lets its bit drop. Bits 4 to 7 are the buttons, 0 while pressed. The host sets the
// sticks whenever they change; a position counts from the next write, a button at once.
class GamePort : public Device {
 public:
  // The one-shot's time: 24.2 us and 0.011 us for every ohm.
  static constexpr uint64_t kBaseNs = 24'200;
  static constexpr uint64_t kNsPerOhm = 11;
  static constexpr double kFullOhms = 100'000;

  // Nanoseconds that an axis at `position` (clamped to -1..+1) holds its bit.
  static uint64_t OneShotNs(double position);

  explicit GamePort(const Clock& clock) : clock_(clock) {}

  uint8_t In(uint16_t port) override;
  void Out(uint16_t port, uint8_t value) override;

  void Set(const Sticks& sticks) { sticks_ = sticks; }
  const Sticks& Get() const { return sticks_; }

 private:
  static constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

  const Clock& clock_;
  Sticks sticks_;
  // Emulated nanoseconds at which each one-shot lets its bit drop: 0 before the first write, kNever where no
  // stick was plugged in at the write.
  std::array<uint64_t, 4> dropsAt_{};
};

}  // namespace pc
