#pragma once

#include <ostream>

#include "datac/source.h"

namespace datac {

// Problems show as the compiler reports them when a test fails.
inline void PrintTo(const Problem& problem, std::ostream* out) { *out << problem.line << ": " << problem.what; }

}  // namespace datac
