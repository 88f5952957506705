/*
 * Packs a CoreState into one flat run of bytes and rebuilds it from them. StateBytes appends each
 * field through Writer, and ReadState takes them back through Reader in the same order, so a
 * change to one needs the same change in the other. Variable parts follow a count or a presence
 * flag. ReadState gives up at the first field that is short or out of range, and never returns a
 * half-filled state.
 */
#include "host/libretro/core_state.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace host {
namespace {

constexpr std::string_view kMagic = "zuba state\n";
// ReadState accepts this number alone, so a new layout needs a new number to keep older states
// from being misread.
constexpr uint16_t kVersion = 1;

class Writer {
 public:
  void Bytes(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  template <typename T>
  void Number(T value) {
    // Lowest byte first, by shifts and not by memory layout: a uint16_t 0x1234 goes out as 0x34,
    // 0x12.
    for (size_t byte = 0; byte < sizeof(T); ++byte) bytes_.push_back(uint8_t(uint64_t(value) >> (8 * byte)));
  }
  void Text(std::string_view text) {
    Number(uint32_t(text.size()));
    Bytes(text);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool Bytes(std::string& text, size_t size) {
    // `at_` never passes the end, so the subtraction cannot wrap, as `at_ + size` might with a
    // huge size. A failed read leaves `at_` where it was.
    if (bytes_.size() - at_ < size) return false;
    text.assign(bytes_.begin() + ptrdiff_t(at_), bytes_.begin() + ptrdiff_t(at_ + size));
    at_ += size;
    return true;
  }
  template <typename T>
  bool Number(T& value) {
    if (bytes_.size() - at_ < sizeof(T)) return false;
    uint64_t read = 0;
    for (size_t byte = 0; byte < sizeof(T); ++byte) read |= uint64_t(bytes_[at_ + byte]) << (8 * byte);
    value = T(read);
    at_ += sizeof(T);
    return true;
  }
  bool Text(std::string& text) {
    uint32_t size = 0;
    return Number(size) && Bytes(text, size);
  }
  // Past the end of what was written, a front end may give a larger buffer than the state, filled with zeros.
  bool AtEnd() const {
    return std::all_of(bytes_.begin() + ptrdiff_t(at_), bytes_.end(), [](uint8_t byte) { return byte == 0; });
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace

std::vector<uint8_t> StateBytes(const CoreState& state) {
  Writer out;
  out.Bytes(kMagic);
  out.Number(kVersion);
  out.Text(state.program);
  out.Number(uint32_t(state.arguments.size()));
  for (const std::string& argument : state.arguments) out.Text(argument);
  // The flag keeps a missing score file apart from an empty one, which is written as 1 and a
  // length of 0.
  out.Number(uint8_t(state.scores.has_value()));
  if (state.scores) out.Text(*state.scores);
  out.Number(state.steps);
  out.Number(uint32_t(state.inputs.size()));
  for (const StepInput& step : state.inputs) {
    out.Number(step.step);
    out.Number(uint32_t(step.input.keys.size()));
    for (const uint16_t key : step.input.keys) out.Number(key);
    out.Number(uint8_t(step.input.sticks.has_value()));
    if (!step.input.sticks) continue;
    for (const std::optional<double>& axis : step.input.sticks->axes) {
      out.Number(uint8_t(axis.has_value()));
      // The exact bits are kept, so a replay gets the same position without rounding. An absent
      // axis still takes its eight bytes, as the reader expects.
      out.Number(std::bit_cast<uint64_t>(axis.value_or(0.0)));
    }
    uint8_t buttons = 0;
    for (size_t button = 0; button < step.input.sticks->buttons.size(); ++button) {
      // One bit for each button, the first lowest: buttons 0 and 2 down give 5.
      if (step.input.sticks->buttons[button]) buttons |= uint8_t(1u << button);
    }
    out.Number(buttons);
  }
  return out.Take();
}

std::optional<CoreState> ReadState(std::span<const uint8_t> bytes) {
  Reader in(bytes);
  std::string magic;
  uint16_t version = 0;
  if (!in.Bytes(magic, kMagic.size()) || magic != kMagic || !in.Number(version) || version != kVersion) {
    return std::nullopt;
  }
  CoreState state;
  uint32_t arguments = 0;
  if (!in.Text(state.program) || !in.Number(arguments)) return std::nullopt;
  for (uint32_t argument = 0; argument < arguments; ++argument) {
    // Nothing is reserved from the count, so one that is too large just fails here when the bytes
    // run out.
    if (!in.Text(state.arguments.emplace_back())) return std::nullopt;
  }
  uint8_t hasScores = 0;
  if (!in.Number(hasScores) || hasScores > 1) return std::nullopt;
  if (hasScores == 1 && !in.Text(state.scores.emplace())) return std::nullopt;
  uint32_t inputs = 0;
  // The number of steps must be read before the inputs, whose step numbers are checked against it:
  // with 10 steps, 0 to 9 are valid.
  if (!in.Number(state.steps) || !in.Number(inputs)) return std::nullopt;
  for (uint32_t input = 0; input < inputs; ++input) {
    // This reference holds only until the next emplace_back, which may move the elements.
    StepInput& step = state.inputs.emplace_back();
    uint32_t keys = 0;
    if (!in.Number(step.step) || !in.Number(keys)) return std::nullopt;
    // Each step comes after the one before and within the run.
    if (step.step >= state.steps || (input > 0 && step.step <= state.inputs[input - 1].step)) return std::nullopt;
    for (uint32_t key = 0; key < keys; ++key) {
      if (!in.Number(step.input.keys.emplace_back())) return std::nullopt;
    }
    uint8_t hasSticks = 0;
    if (!in.Number(hasSticks) || hasSticks > 1) return std::nullopt;
    if (hasSticks == 0) continue;
    pc::Sticks& sticks = step.input.sticks.emplace();
    for (std::optional<double>& axis : sticks.axes) {
      uint8_t present = 0;
      uint64_t value = 0;
      if (!in.Number(present) || present > 1 || !in.Number(value)) return std::nullopt;
      // The value was read even for an absent axis, to stay in line with the bytes.
      if (present == 1) axis = std::bit_cast<double>(value);
    }
    uint8_t buttons = 0;
    if (!in.Number(buttons)) return std::nullopt;
    for (size_t button = 0; button < sticks.buttons.size(); ++button) sticks.buttons[button] = (buttons >> button) & 1;
  }
  if (!in.AtEnd()) return std::nullopt;
  return state;
}

}  // namespace host
