#pragma once

// Where in the program's source a call was made, for the run-time's reports of errors: the standard library's
// std::source_location where it has one, else a class of the same shape made of the compiler's builtins, which
// std::source_location is made of too (the WebAssembly build's library has none).
#if __has_include(<source_location>)
#include <source_location>

namespace pc {
using SourceLocation = std::source_location;
}  // namespace pc
#else
#include <cstdint>

namespace pc {

class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          std::uint_least32_t line = __builtin_LINE()) noexcept {
    SourceLocation where;
    where.file_ = file;
    where.line_ = line;
    return where;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  std::uint_least32_t line_ = 0;
};

}  // namespace pc
#endif
