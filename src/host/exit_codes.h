#pragma once

namespace host {

// The codes a run ends with when it is not the program's own, as the BSD sysexits name them.
inline constexpr int kUsageError = 64;   // the command line or the settings are not right
inline constexpr int kDataError = 65;    // a recording replayed on a run whose facts differ from its own
inline constexpr int kUnavailable = 69;  // the window, the terminal or the sound asked for cannot be had

}  // namespace host
