#pragma once

#include <concepts>

namespace pc {

// A span of a register's bits: `width` bits from bit `first` up. The devices name the fields of their registers
// with these, so that the layout reads where it is used and is written down in one place; C++ bit fields would
// leave the order of the bits to the compiler.
struct BitField {
  unsigned first;
  unsigned width;

  constexpr unsigned Mask() const { return ((1u << width) - 1) << first; }
  // The field's value in `value`, from 0 up.
  template <std::unsigned_integral T>
  constexpr T Of(T value) const {
    return static_cast<T>((value & Mask()) >> first);
  }
  // Whether any bit of the field is set: for a field of one bit, whether it is.
  template <std::unsigned_integral T>
  constexpr bool IsSet(T value) const {
    return (value & Mask()) != 0;
  }
  // `value` with the field replaced by `field`, cut to its width.
  template <std::unsigned_integral T>
  constexpr T With(T value, unsigned field) const {
    return static_cast<T>((value & ~Mask()) | ((field << first) & Mask()));
  }
};

}  // namespace pc
